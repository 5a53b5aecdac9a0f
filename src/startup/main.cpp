// Entry point of balnex. Until the start-up sequence lands this shows the
// program's caption in a placeholder window, so that the run command works.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8("Aquivel - Gyógyfürdő elszámolási rendszer v3.11   2024.10.25"));
  auto* label = new QLabel(QString::fromUtf8("A főmenü még nem készült el."), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(800, 600);
  window.show();
  return app.exec();
}
