/*
 * Holds the serializer's shared pieces: a process-wide recursive lock and the error list, which
 * AddError keeps sorted without case and free of duplicates.
 */
#include "reportfile/xmlserializer.h"

#include "reportfile/attributecache_p.h"

#include <QRecursiveMutex>

#include <algorithm>

TfrxXMLSerializer::TfrxXMLSerializer(QIODevice* Stream) : m_stream(Stream) {}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

QRecursiveMutex& TfrxXMLSerializer::GlobalLock()
{
    static QRecursiveMutex lock;
    return lock;
}

// Binary search finds where the message belongs; a case-insensitive equal there means it is
// already listed.
void TfrxXMLSerializer::AddError(const QString& message)
{
    const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto it = std::lower_bound(m_errors.begin(), m_errors.end(), message, less);
    if (it != m_errors.end() && it->compare(message, Qt::CaseInsensitive) == 0)
        return;
    m_errors.insert(it, message);
}

