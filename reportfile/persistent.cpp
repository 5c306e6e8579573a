/*
 * Default behaviour of the persistence root: the class name and inheritance tests both come from
 * the object's registry entry.
 */
#include "reportfile/persistent.h"

#include "reportfile/classregistry.h"

TPersistent::~TPersistent() = default;

void TPersistent::DefineProperties(TfrxFiler&) {}

const char* TPersistent::ClassName() const
{
    return classInfo().Name();
}

bool TPersistent::InheritsFrom(const TfrxClassInfo& ClassInfo) const
{
    return classInfo().InheritsFrom(ClassInfo);
}
