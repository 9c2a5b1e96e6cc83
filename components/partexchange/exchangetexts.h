#pragma once

#include <QString>

// Every text the import and export component shows, in the languages it knows: German for
// 1031, English for 1033 and for any other language.
namespace ExchangeTexts {

enum Id {
    ImportTitle,
    ExportTitle,
    ArchiveFilter,
    ZipFilter,
    TarGzFilter,
    AllFilesFilter,
    ReplaceQuestion,
    ImportedSummary,
    NothingImported,
    NotReplaced,
    NotImported,
    RefusedEntries,
    ExportedSummary,
    SkippedFiles,
    ChooseParts,
    PartColumn,
    FolderColumn,
    SelectAll,
    SelectNone,
    ExportButton,
    CancelButton,
    NoRepository,
    NoParts,
    SeeDetails,
    YesButton,
    NoButton,
    ReplaceFile,
};

QString text(Id id, qint32 lLanguage);

} // namespace ExchangeTexts
