#pragma once

#include <QString>

class TComponent;

// Forms and data modules known to the application, by name: references written as
// "FormName.ComponentName" are resolved through them. Thread-safe; entries are
// not owned and must be removed before they are destroyed.
namespace TfrxGlobalComponents {
void Add(TComponent* component);
void Remove(TComponent* component);
// The registered component named name (ignoring case), or none.
TComponent* Find(const QString& name);
} // namespace TfrxGlobalComponents
