#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Password protection of an Excel 97 workbook stream: RC4 encryption with
// the MD5 key of the password (as the password is typed, in UTF-16), salted,
// a new key for every 1,024 bytes of the stream. Record headers, the records
// that readers need before they know the key (BOF, FILEPASS, INTERFACEHDR
// and the like) and the sheet offsets of BOUNDSHEET records stay plain.
class BiffEncryption
{
public:
    // A random salt and verifier of the password.
    explicit BiffEncryption(const QString& password);
    // The body of the FILEPASS record, which follows the first BOF.
    QByteArray filePassBody() const;
    // Encrypts a whole workbook stream in place. Returns false when the
    // device cannot be read or written back.
    bool encryptStream(QIODevice& stream) const;

private:
    QByteArray blockKey(quint32 block) const;

    QByteArray m_salt;
    QByteArray m_truncatedHash;
    QByteArray m_encryptedVerifier; // verifier and its hash, 32 bytes
};
