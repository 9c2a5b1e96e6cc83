#pragma once

#include "regstore.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The road to the settings store: one open key at a time below "SOFTWARE\Haldorn" of the local
// machine hive. Missing keys and values read as "" or false; writing "" deletes a value.
// Failures raise ShellError 5000 (create), 5001 (open) or 5002 (write).
class RegEntry
{
public:
    RegEntry();
    ~RegEntry();
    RegEntry(const RegEntry &) = delete;
    RegEntry &operator=(const RegEntry &) = delete;

    RegStore::Handle hKey() const { return m_hKey; }
    const QString &sRoot() const { return m_sRoot; }

    void OpenKey(const QString &sPath);
    void CreateKey(const QString &sPath);
    bool TestKey(const QString &sPath);

    QString GetString(const QString &sName);
    void SetString(const QString &sName, const QString &sText);
    bool GetBoolean(const QString &sName);
    void SetBoolean(const QString &sName, bool bValue);
    QVariant GetStringInternational(const QString &sName, qint32 lLanguage);
    void DeleteValue(const QString &sName);

    void DeleteKey(const QString &sPath);
    qint16 Query(QStringList &colKeys);
    // Fills vData with a QList<QStringList>, one {name, data} pair per value.
    qint16 QueryValues(QVariant &vData);
    void Copy(const QString &sDestination);

    QString GetServer(const QString &sProgID);
    void RemoveProgID(const QString &sProgID);

    // The boolean rule of the store: "", "0", "NO" and "FALSE" (any case) are false.
    static bool TextToBoolean(const QString &sText);

private:
    RegStore &store();
    void CloseKey();
    RegStore::Handle OpenInternal(RegStore::Handle hParent, const QString &sPath);
    RegStore::Handle CreateInternal(RegStore::Handle hParent, const QString &sPath);
    void DeleteInternal(RegStore::Handle hParent, const QString &sPath);
    QString DefaultOf(RegStore::Handle hParent, const QString &sSubkey);

    RegStore::Handle m_hKey = 0;
    const QString m_sRoot;
};
