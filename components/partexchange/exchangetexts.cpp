#include "exchangetexts.h"

#include <array>
#include <utility>

namespace {

constexpr qint32 German = 1031;

// Indexed by ExchangeTexts::Id: English, German.
const std::array<std::pair<const char *, const char *>, ExchangeTexts::ReplaceFile + 1> Table{{
        {"Import part programs", "Teileprogramme importieren"},
        {"Export part programs", "Teileprogramme exportieren"},
        {"Archives (*.zip *.tar.gz *.tgz)", "Archive (*.zip *.tar.gz *.tgz)"},
        {"Zip archive (*.zip)", "Zip-Archiv (*.zip)"},
        {"Compressed tar archive (*.tar.gz)", "Komprimiertes tar-Archiv (*.tar.gz)"},
        {"All files (*)", "Alle Dateien (*)"},
        {"The part program %1 already exists in\n%2.\n\nReplace it with the one from the archive?",
         "Das Teileprogramm %1 gibt es schon in\n%2.\n\nDurch das aus dem Archiv ersetzen?"},
        {"%1 part program(s) imported from %2.", "%1 Teileprogramm(e) aus %2 importiert."},
        {"No part program was imported from %1.", "Aus %1 wurde kein Teileprogramm importiert."},
        {"Not replaced:", "Nicht ersetzt:"},
        {"Not imported:", "Nicht importiert:"},
        {"Entries refused:", "Abgelehnte Einträge:"},
        {"%1 part program(s) exported to %2.", "%1 Teileprogramm(e) nach %2 exportiert."},
        {"Left out (links and special files):", "Ausgelassen (Links und Sonderdateien):"},
        {"Choose the part programs to export:", "Die zu exportierenden Teileprogramme wählen:"},
        {"Part program", "Teileprogramm"},
        {"Folder", "Ordner"},
        {"Select all", "Alle wählen"},
        {"Select none", "Keine wählen"},
        {"Export", "Exportieren"},
        {"Cancel", "Abbrechen"},
        {"No part repository is set up (value RepositoryRoot of Common), or its folder %1 does not "
         "exist.",
         "Es ist kein Teileverzeichnis eingerichtet (Wert RepositoryRoot von Common), oder sein "
         "Ordner "
         "%1 existiert nicht."},
        {"There are no part programs in %1.", "In %1 gibt es keine Teileprogramme."},
        {"Some part programs or entries were left out; the details say which and why.",
         "Einige Teileprogramme oder Einträge wurden ausgelassen; die Details sagen, welche und "
         "warum."},
        {"Yes", "Ja"},
        {"No", "Nein"},
        {"%1 already exists.\nDo you want to replace it?",
         "%1 gibt es schon.\nSoll die Datei ersetzt werden?"},
}};

} // namespace

QString ExchangeTexts::text(Id id, qint32 lLanguage)
{
    const auto &[english, german] = Table.at(size_t(id));
    return QString::fromUtf8(lLanguage == German ? german : english);
}
