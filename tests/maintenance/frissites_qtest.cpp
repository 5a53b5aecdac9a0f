// The online update window over the fake FTP client: the boxes with their
// defaults, "Rögzít", the target folder left through the drive map, an
// update that is due starting execopy, and the messages of a refused one.
#include <QTest>
#include <fstream>
#include <sstream>

#include "maintenance/update/frissites_form.h"
#include "platform/drive_table.h"
#include "platform/ftp_fake_client.h"
#include "platform/recording_folder_picker.h"
#include "platform/recording_process_launcher.h"
#include "routines/scripted_message_box.h"
#include "support/temp_folder.h"
#include "update_test_support.h"

using namespace balnex;
using namespace balnex::maintenance::update;
using balnex::maintenance::update::testing::read_file;

namespace {

// The members are constructed in the order they are declared, so env, mb, clock, launcher and
// drives stand above the ctx that is built from them. The window made by form() works with ctx,
// ftp, picker and this object, so a test declares its rig before the window and the window is
// destroyed first.
struct rig {
  balnex::testing::temp_folder program, disk;
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  platform::recording_process_launcher launcher;
  platform::drive_table drives;
  shell::form_context ctx{env, mb, clock, nullptr, &launcher, &drives};
  platform::fake_ftp_client ftp;
  platform::recording_folder_picker picker;
  balnex::maintenance::update::testing::maker_key key;
  // A counter and not a flag, so that ending the program twice would show as 2.
  int ended = 0;

  rig() {
    env.fokonyvtar = program.path().string();
    env.kurdir = program.path().string();
    // The public half of the key goes into the settings, and the signature below is made with the
    // same key. No folder is given here, so the LETBALNEX seen in the window is a default.
    program.file("balnex.ini", "FTPSZERVER=ftp.gyarto.hu\r\nFTPUSER=ugyfel\r\nFTPPW=Alap\r\n"
                               "FTPKULCS=" + key.public_hex() + "\r\n");
    program.file("execopy", "#!/bin/sh\n");
    ftp.accept_login("ugyfel", "Alap");
    // Two versions are on offer with different contents, so a test can tell which one was fetched:
    // the later name, 240412, has to win, and its last four digits come back as "0412".
    ftp.add_file("LETBALNEX/balnex_240310.exe", "régi");
    ftp.add_file("LETBALNEX/balnex_240412.exe", "új");
    ftp.add_file("LETBALNEX/balnex_240412.exe.sig", key.sign("új"));
    // The folder is "Temp" on the disk while the tests type "temp", so the drive map has to find
    // it whatever the case of the letters, even on a file system that tells them apart.
    disk.folder("c/Temp");
    drives.set('C', {platform::drive_kind::fixed, disk.path() / "c"});
  }
  std::unique_ptr<frissites_form> form() {
    return std::make_unique<frissites_form>(nullptr, ctx, ftp, picker, [this] { ++ended; });
  }
};

}  // namespace

class frissites_test : public QObject {
  Q_OBJECT
 private slots:
  void shows_the_defaults_and_records_the_four_files() {
    rig r;
    auto f = r.form();
    QCOMPARE(f->server_box()->text(), QStringLiteral("ftp.gyarto.hu"));
    QCOMPARE(f->folder_box()->text(), QStringLiteral("LETBALNEX"));
    QCOMPARE(f->user_box()->text(), QStringLiteral("ugyfel"));
    QCOMPARE(f->password_box()->echoMode(), QLineEdit::Password);
    f->record_button()->click();
    for (const char* name : {"ftpszerver.txt", "ftpkvt.txt", "ftpuser.txt", "ftppw.txt"}) {
      QVERIFY2(std::filesystem::exists(r.program.path() / name), name);
    }
    QCOMPARE(read_file(r.program.path() / "ftpkvt.txt"), std::string("LETBALNEX"));
    // The loop above has shown that the file exists, so not finding "Alap" means the password was
    // written in another form, not that nothing was written.
    QVERIFY(read_file(r.program.path() / "ftppw.txt").find("Alap") == std::string::npos);
  }

  void a_target_folder_with_a_closing_dot_is_tidied_through_the_drive_map() {
    rig r;
    auto f = r.form();
    // The dot at the end gives way to a backslash, "C:\temp." becoming "C:\temp\", and the typed
    // case of the letters stays.
    f->target_box()->setText("C:\\temp.");
    QVERIFY(f->leave_target());
    QCOMPARE(f->target_box()->text(), QStringLiteral("C:\\temp\\"));
    QVERIFY(r.mb.messages().empty());
    f->target_box()->setText("C:\\nincs");
    QVERIFY(!f->leave_target());
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"Nem létező könyvtár!"});

    // "Tallóz" asks in the current folder and puts the answer into the box.
    r.picker.answer = r.disk.path();
    f->browse_button()->click();
    QCOMPARE(r.picker.requests().size(), std::size_t{1});
    QCOMPARE(r.picker.requests()[0].title, std::string("Letöltés ide:"));
    QCOMPARE(r.picker.requests()[0].prompt, std::string("Mappák"));
    QCOMPARE(r.picker.requests()[0].start_folder, r.env.kurdir);
    // The picked folder goes into the box as the picker returned it, without being turned back
    // into a drive letter.
    QCOMPARE(f->target_box()->text(), QString::fromStdString(r.disk.path().string()));
  }

  void a_due_update_starts_execopy_and_ends_the_program() {
    rig r;
    auto f = r.form();
    f->update_button()->click();
    QCOMPARE(f->version_label()->text(), QStringLiteral("0412"));
    QCOMPARE(r.launcher.calls().size(), std::size_t{1});
    QCOMPARE(read_file(r.program.path() / "aktver.txt"), std::string("0412"));
    // The older file holds "régi", so these contents show that the 240412 one was downloaded.
    QCOMPARE(read_file(r.program.path() / "balnex_24_uj"), std::string("új"));
    QCOMPARE(r.ended, 1);
    // Each step is told while it runs.
    std::vector<std::string> notices;
    for (const notice_record& n : r.mb.notices()) notices.push_back(n.text);
    QCOMPARE(notices, (std::vector<std::string>{"FTP megnyitása...", "Verzió keresése...",
                                                "Frissítés..."}));
  }

  void a_wrong_password_or_an_unsigned_update_is_told_and_nothing_starts() {
    rig r;
    auto f = r.form();
    // The password typed in the window counts, not the accepted one from balnex.ini.
    f->password_box()->setText("rossz");
    f->update_button()->click();
    QCOMPARE(r.mb.messages().back().text, std::string("Hibás FTP jelszó."));
    QCOMPARE(r.mb.messages().back().title, std::string("A szerver nem elérhető!"));

    f->password_box()->setText("Alap");
    // The contents change while the .sig beside them still belongs to "új", so the login succeeds
    // and it is the signature check that has to refuse.
    r.ftp.add_file("LETBALNEX/balnex_240412.exe", "hamis");
    f->update_button()->click();
    QCOMPARE(r.mb.messages().back().icon, mb_icon::stop);
    QVERIFY(r.mb.messages().back().text.find("nem telepíthető") != std::string::npos);
    // These checks cover both attempts: neither may leave the new program behind, start a process
    // or end the program.
    QVERIFY(!std::filesystem::exists(r.program.path() / "balnex_24_uj"));
    QVERIFY(r.launcher.calls().empty());
    QCOMPARE(r.ended, 0);
  }

  void plain_ftp_is_announced_before_the_session_opens() {
    rig r;
    r.program.file("balnex.ini", "FTPSZERVER=ftp.gyarto.hu\r\nFTPUSER=ugyfel\r\nFTPPW=Alap\r\n"
                                 "FTPTLS=N\r\n");
    auto f = r.form();
    f->password_box()->setText("rossz");
    f->update_button()->click();
    // The exact order matters: the warning comes first, and the refused login after it shows that
    // the session was tried only then.
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{std::string(plain_ftp_warning),
                                                     "Hibás FTP jelszó."}));
    QVERIFY(r.ftp.last_password() == "rossz");
  }

  void letoltes_fetches_the_named_file_into_the_target() {
    rig r;
    r.ftp.add_file("LETBALNEX/leiras.txt", "szöveg");
    auto f = r.form();
    f->target_box()->setText("C:\\temp");
    f->file_name_box()->setText("leiras.txt");
    f->download_button()->click();
    QCOMPARE(r.mb.texts().back(), std::string("Sikeres letöltés"));
    // C: stands for the disk's "c" folder, so "C:\temp" and "leiras.txt" end up as
    // c/Temp/leiras.txt.
    QCOMPARE(read_file(r.disk.path() / "c" / "Temp" / "leiras.txt"), std::string("szöveg"));
    f->file_name_box()->setText("");
    f->download_button()->click();
    QCOMPARE(r.mb.texts().back(), std::string("Nincs fájlnév!"));
  }
};

// The class with Q_OBJECT is defined in this source and not in a header, so its moc output has to
// be included at the end for the test to link.
QTEST_MAIN(frissites_test)
#include "frissites_qtest.moc"
