/*
 * Registers a factory under the name "ftp" that builds the update window together with the folder
 * picker and FTP client it works with.
 */
#include "maintenance/update/update_forms.h"

#include <QCoreApplication>

#include "maintenance/update/frissites_form.h"
#include "platform/ftp_curl_client.h"
#include "shell/qt_folder_picker.h"

namespace balnex::maintenance::update {

namespace {

// The window owns its FTP client: one session per opening.
class owning_frissites_form final : public frissites_form {
 public:
  // The base is built before client_, so it takes *client while the parameter still owns it;
  // moving the pointer into client_ afterwards leaves the client at the same address.
  owning_frissites_form(QWidget* parent, shell::form_context& ctx,
                        std::unique_ptr<platform::ftp_client> client)
      : frissites_form(parent, ctx, *client, picker_, [] { QCoreApplication::exit(0); }),
        client_(std::move(client)) {}

 private:
  shell::qt_folder_picker picker_;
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
