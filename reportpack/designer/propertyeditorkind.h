#pragma once

class TPersistent;
class TfrxPropertyInfo;

// How the property grid edits a published property, decided from its kind,
// its name and the class of a nested object alone, so that a class
// registered tomorrow gets the same editors.
enum class PropertyEditorKind {
    Line,   // typed text: numbers, strings, references
    Choice, // one member of an enumeration (Booleans too)
    Set,    // members of a set, ticked in a check list
    Color,  // a named colour or one from the colour picker
    Font,   // a nested font, set at once from the font picker
    Lines,  // several lines: string lists and texts
    Event,  // a procedure of the report's script, or none
    None,   // not edited in place (nested objects other than fonts)
};

// The editor for property of holder; holder gives the class of a nested object.
PropertyEditorKind propertyEditorKind(const TfrxPropertyInfo& property, const TPersistent& holder);
