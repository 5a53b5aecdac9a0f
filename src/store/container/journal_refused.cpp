/*
 * Builds the Hungarian error box for a refused journal: the container's folder goes into the text,
 * and the exception's own reason follows unchanged after a blank line.
 */
#include "store/container/journal_refused.h"

namespace balnex::store {

message journal_refused_message(const journal_refused& e) {
  return {"A(z) " + e.folder().string() +
              " mappa adatbázisának naplójában olyan rögzítés van, amely nem írható vissza a "
              "mappa tábláiba. A napló megmaradt, és a rögzítés bekerül, amint a mappa "
              "táblái ismét megvannak; addig a program nem indul el.\nKérem hívja a "
              "rendszergazdát!\n\n" +
              std::string(e.what()),
          "HIBA", mb_icon::stop, mb_buttons::ok, 1};
}

}  // namespace balnex::store
