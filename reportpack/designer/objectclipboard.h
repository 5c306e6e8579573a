#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TfrxComponent;

// Objects on the clipboard travel in the report's own XML form, so that they
// move between two designer windows and into a text editor alike.

// The clipboard's format for copied report objects.
QString reportObjectsMimeType();

// The objects with their subtrees as one XML document whose root holds an
// element per object, as a template writes them.
QByteArray objectsToXml(const QList<TfrxComponent*>& objects);
// The objects of such a document, each without parent. Elements of unknown
// classes are left out; a text that is no such document gives none.
std::vector<std::unique_ptr<TfrxComponent>> objectsFromXml(const QByteArray& xml);

// Names for objects that join a report, the way new objects are named: the
// class stem and the smallest number that no object of the report and no
// name given out before has (case ignored).
class FreeNames
{
public:
    explicit FreeNames(const TfrxComponent& report);
    // A free name of the stem, taken from then on.
    QString take(const QString& stem);
    // Renames object and its subtree where a name is taken or empty.
    void rename(TfrxComponent& object);

private:
    QSet<QString> m_taken; // lower case
    QHash<QString, int> m_next;
};
