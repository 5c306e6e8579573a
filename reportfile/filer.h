#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TPersistent;
class TfrxCollection;
class TfrxComponent;
class TfrxPropertyReader;
class TfrxPropertyWriter;
class TfrxXMLSerializer;

// What an object's DefineProperties talks to: it declares the extra properties
// that travel in PropData. While writing, the write functions of the properties
// with data run in declaration order; while reading, the read function of each
// entry found in the stream runs.
class TfrxFiler
{
public:
    virtual ~TfrxFiler();
    // The object whose values count as defaults, or none.
    virtual const TPersistent* Ancestor() const = 0;
    // The serializer's Owner (the report), or none.
    virtual TfrxComponent* Root() const = 0;
    virtual void DefineProperty(const QString& Name, const std::function<void(TfrxPropertyReader&)>& Read,
        const std::function<void(TfrxPropertyWriter&)>& Write, bool HasData) = 0;
    // A binary value (type Binary).
    virtual void DefineBinaryProperty(const QString& Name, const std::function<void(const QByteArray&)>& Read,
        const std::function<QByteArray()>& Write, bool HasData) = 0;
    // A collection, written as a list of its items' attribute texts and read back
    // through the serializer (their references join the load's fixups).
    virtual void DefineCollection(const QString& Name, TfrxCollection* Collection, bool HasData = true) = 0;
};
