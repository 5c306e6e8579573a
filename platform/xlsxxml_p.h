#pragma once

#include <pugixml.hpp>

#include <QString>

#include <cstring>

// Element lookups by local name, so that parts written with a namespace
// prefix ("x:row") read like those without. Not API.
inline const char* xlsxLocalName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

inline bool xlsxIs(const pugi::xml_node& node, const char* localName)
{
    return std::strcmp(xlsxLocalName(node), localName) == 0;
}

inline pugi::xml_node xlsxChild(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && xlsxIs(child, localName))
            return child;
    }
    return pugi::xml_node();
}

// An attribute by local name ("r:id" answers "id" only when asked with the prefix).
inline pugi::xml_attribute xlsxAttribute(const pugi::xml_node& node, const char* name)
{
    return node.attribute(name);
}

inline QString xlsxText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Text of a string element with the _xHHHH_ escapes of control characters undone.
QString xlsxUnescape(const char* utf8);

// A Boolean attribute: absent gives fallback; "0", "false" and "off" are false.
bool xlsxFlag(const pugi::xml_node& node, const char* name, bool fallback);

// The text of a string item (<si>, <is>): its text or its rich runs joined;
// phonetic runs are left out.
QString xlsxStringItemText(const pugi::xml_node& item);
