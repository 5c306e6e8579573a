/*
 * Encrypts a finished BIFF record stream in place with RC4, keyed from the password and a random
 * salt. The constructor hashes the password with the salt into a five-byte value, and blockKey
 * derives one RC4 key per 1024-byte block from it. The constructor also encrypts a random verifier
 * with the block-0 key, and filePassBody packs the salt and verifier into a record body.
 * encryptStream walks the records by their 4-byte headers and XORs each encrypted body with
 * keystream bytes chosen by absolute stream offset.
 */
#include "reportpack/exports/biffencryption.h"

#include "reportpack/exports/biffrecords.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QRandomGenerator>
#include <QtEndian>

#include <array>

namespace {

// Bytes per key: offsets 0 to 1023 use blockKey(0), 1024 to 2047 use blockKey(1), and so on.
constexpr qint64 blockSize = 1024;

class Rc4
{
public:
    // RC4 key scheduling, with the key repeated cyclically over the 256 state bytes.
    explicit Rc4(const QByteArray& key)
    {
        for (int i = 0; i < 256; ++i)
            m_state[std::size_t(i)] = quint8(i);
        quint8 j = 0;
        for (int i = 0; i < 256; ++i) {
            j = quint8(j + m_state[std::size_t(i)] + quint8(key.at(i % key.size())));
            std::swap(m_state[std::size_t(i)], m_state[j]);
        }
    }
    // One keystream byte; quint8 arithmetic gives the wrap modulo 256.
    quint8 next()
    {
        m_i = quint8(m_i + 1);
        m_j = quint8(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        return m_state[quint8(m_state[m_i] + m_state[m_j])];
    }

private:
    std::array<quint8, 256> m_state{};
    quint8 m_i = 0;
    quint8 m_j = 0;
};

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// Records a reader must read before it has the key.
bool isPlainRecord(int type)
{
    switch (type) {
    case biff::BOF:
    case biff::FILEPASS:
    case 0x0194: // USREXCL
    case 0x0195: // FILELOCK
    case 0x00E1: // INTERFACEHDR
    case 0x0196: // RRDINFO
    case 0x0138: // RRDHEAD
        return true;
    default:
        return false;
    }
}

} // namespace

BiffEncryption::BiffEncryption(const QString& password) : m_salt(randomBytes(16))
{
    QByteArray unicode;
    // The password as UTF-16 little-endian bytes, two per character.
    for (const QChar c : password) {
        unicode += char(c.unicode() & 0xFF);
        unicode += char(c.unicode() >> 8);
    }
    const QByteArray truncated = md5(unicode).left(5);
    QByteArray intermediate;
    // Sixteen copies of the 5-byte hash plus the 16-byte salt, 336 bytes, are hashed again; the
    // first 5 bytes of that hash feed every block key.
    for (int i = 0; i < 16; ++i)
        intermediate += truncated + m_salt;
    m_truncatedHash = md5(intermediate).left(5);

    const QByteArray verifier = randomBytes(16);
    // 16 random bytes plus their 16-byte MD5, 32 bytes, encrypted by one running block-0
    // keystream, so the hash half uses keystream bytes 16 to 31.
    const QByteArray plain = verifier + md5(verifier);
    Rc4 cipher(blockKey(0));
    m_encryptedVerifier = plain;
    for (char& byte : m_encryptedVerifier)
        byte = char(quint8(byte) ^ cipher.next());
}

QByteArray BiffEncryption::blockKey(quint32 block) const
{
    char number[4];
    qToLittleEndian(block, number);
    // MD5 of the 5-byte hash followed by the block number as 4 little-endian bytes: 9 bytes in, a
    // 16-byte key out.
    return md5(m_truncatedHash + QByteArray(number, 4));
}

QByteArray BiffEncryption::filePassBody() const
{
    // RC4, version 1.1, then salt, verifier and verifier hash.
    return BiffPayload().add16(1).add16(1).add16(1).addBytes(m_salt).addBytes(m_encryptedVerifier).bytes();
}

bool BiffEncryption::encryptStream(QIODevice& stream) const
{
    const qint64 size = stream.size();
    if (!stream.seek(0))
        return false;
    QByteArray bytes;
    qint64 position = 0;
    // The keystream follows the stream's offsets: a new key at every block
    // boundary, and plain bytes still use up their keystream bytes.
    qint64 keyBlock = -1;
    std::unique_ptr<Rc4> cipher;
    qint64 cipherPosition = 0;
    // Restarts RC4 with a block's key at that block's start, then discards bytes up to offset;
    // offset 1030 restarts at 1024, discards 6 bytes and returns the seventh. It only moves
    // forward within a block, and records are visited in increasing offset.
    const auto keyByteAt = [&](qint64 offset) {
        if (offset / blockSize != keyBlock) {
            keyBlock = offset / blockSize;
            cipher = std::make_unique<Rc4>(blockKey(quint32(keyBlock)));
            cipherPosition = keyBlock * blockSize;
        }
        while (cipherPosition < offset) {
            cipher->next();
            ++cipherPosition;
        }
        ++cipherPosition;
        return cipher->next();
    };
    // The loop ends when fewer than 4 bytes remain for a header; a body that runs past the end
    // gives a short read and false.
    while (position + 4 <= size) {
        if (!stream.seek(position))
            return false;
        const QByteArray head = stream.read(4);
        if (head.size() != 4)
            return false;
        const int type = qFromLittleEndian<quint16>(head.constData());
        const int length = qFromLittleEndian<quint16>(head.constData() + 2);
        const qint64 body = position + 4;
        // The position moves past the body before any continue, so skipped records still advance
        // the walk.
        position = body + length;
        if (isPlainRecord(type) || length == 0)
            continue;
        bytes = stream.read(length);
        if (bytes.size() != length)
            return false;
        // A BOUNDSHEET body's first 4 bytes stay plain; the rest is still keyed by its real
        // offset, so its byte 4 uses the keystream position body + 4.
        const int plainPrefix = type == biff::BOUNDSHEET ? 4 : 0;
        for (int i = plainPrefix; i < length; ++i)
            bytes[i] = char(quint8(bytes.at(i)) ^ keyByteAt(body + i));
        // The encrypted body goes back over its plain bytes at the same offset; the header stays
        // plain.
        if (!stream.seek(body) || stream.write(bytes) != length)
            return false;
    }
    return true;
}
