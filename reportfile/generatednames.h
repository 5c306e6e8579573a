#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

class TComponent;
class TfrxComponent;

// The numbers that names of a tree of report objects take after a stem, kept
// up to date as objects join, leave, are renamed or go, so that a generated
// name costs time for its own tree's changes instead of a walk over every
// object (building a tree of n objects in code names each of them).
//
// A tally is made for a tree's top and a stem when a name is first asked
// for; the tree's changes are reported to the tallies by the objects
// themselves (component.cpp). Thread-safe; without tallies a report costs
// one atomic load.
namespace GeneratedNames {

// The number a name takes after stem (the name begins with the stem,
// ignoring case, and the rest reads as an integer from 1 to 1,000,000), or 0.
qint64 numberAfterStem(QStringView name, QStringView stem);
// The smallest n >= 1 that no object of the tree under top (top included)
// takes after stem.
std::size_t smallestFree(const TfrxComponent* top, const QString& stem);

// Reports of the tree's changes. joined: after subtree became a child;
// leaving: before subtree stops being one; renamed: after an object's name
// changed; destroying: at the start of an object's destruction, before its
// children go (each reports its own).
void joined(const TfrxComponent* subtree);
void leaving(const TfrxComponent* subtree);
void renamed(const TComponent* object, const QString& oldName);
void destroying(const TfrxComponent* object);

} // namespace GeneratedNames
