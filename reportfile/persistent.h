#pragma once

class TfrxClassInfo;
class TfrxFiler;

// Root of every object the serializer reads and writes. Each concrete class names
// its registry entry with LARKSPUR_PERSISTENT and declares its published
// properties once, in a TfrxClassDeclaration (see classregistry.h).
class TPersistent
{
public:
    virtual ~TPersistent();
    // The registry entry of the object's own class.
    virtual const TfrxClassInfo& classInfo() const = 0;
    // Declares the extra properties that travel in PropData (none by default).
    virtual void DefineProperties(TfrxFiler& Filer);
    // The class name of the object's registry entry.
    const char* ClassName() const;
    // True when the object's class is ClassInfo or derives from it.
    bool InheritsFrom(const TfrxClassInfo& ClassInfo) const;
    template <class T>
    bool InheritsFrom() const { return InheritsFrom(T::staticClassInfo()); }
};

// Put at the top of a class body: the class's registry entry, defined in the .cpp
// as `const TfrxClassInfo& Class::staticClassInfo()` returning a TfrxClassDeclaration's
// Register() result held in a function-local static.
#define LARKSPUR_PERSISTENT(Class)                                                    \
public:                                                                               \
    static const TfrxClassInfo& staticClassInfo();                                    \
    const TfrxClassInfo& classInfo() const override { return Class::staticClassInfo(); } \
                                                                                      \
private:

// Put once in a class's .cpp: enters the class into the registry when the library
// loads, so that elements of that class can be read by name.
#define LARKSPUR_REGISTER_CLASS(Class) \
    [[maybe_unused]] static const bool larkspurRegistered##Class = (Class::staticClassInfo(), true)
