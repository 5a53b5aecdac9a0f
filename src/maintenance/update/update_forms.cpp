#include "maintenance/update/update_forms.h"

#include <QApplication>
#include <QFileDialog>

#include "maintenance/update/frissites_form.h"
#include "platform/ftp_curl_client.h"

namespace balnex::maintenance::update {

namespace {

// The system's folder dialog over the active window.
class dialog_folder_picker final : public platform::folder_picker {
 public:
  std::optional<std::filesystem::path> pick(const platform::folder_request& request) override {
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(request.title),
        QString::fromStdString(request.start_folder.string()));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
  }
};

// The window owns its FTP client: one session per opening.
class owning_frissites_form final : public frissites_form {
 public:
  owning_frissites_form(QWidget* parent, shell::form_context& ctx,
                        std::unique_ptr<platform::ftp_client> client)
      : frissites_form(parent, ctx, *client, picker_, [] { QCoreApplication::exit(0); }),
        client_(std::move(client)) {}

 private:
  dialog_folder_picker picker_;
  std::unique_ptr<platform::ftp_client> client_;
};

}  // namespace

void register_update_forms(shell::form_registry& forms) {
  forms.register_form("ftp", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<owning_frissites_form>(parent, ctx,
                                                   std::make_unique<platform::curl_ftp_client>());
  });
}

}  // namespace balnex::maintenance::update
