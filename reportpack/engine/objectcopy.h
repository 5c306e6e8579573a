#pragma once

#include <memory>

class TPersistent;
class TfrxComponent;

// Copies every published property of source onto target (same class or a
// base of it), nested objects, string lists and pictures included;
// references keep pointing at the same objects. Driven by the property
// registry, so that a new property is copied without code here.
void copyPublishedProperties(const TPersistent& source, TPersistent& target);

// A new object of source's class with its published properties, its text
// and its Name, and copies of its children. The copy has no parent and no
// owner; the source stays untouched.
std::unique_ptr<TfrxComponent> copyReportObject(const TfrxComponent& source);
