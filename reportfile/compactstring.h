#pragma once

#include <QString>

#include <memory>

// A text in the room of one pointer: no storage at all while it is empty.
// For the many texts of report objects that are seldom set (script events,
// hints, format strings ...): every object carries them, and a QString
// takes three pointers. Reads as a const QString&; assigned from a QString.
class CompactString
{
public:
    CompactString() = default;
    CompactString(const QString& text) { assign(text); }
    CompactString(QString&& text) { assign(std::move(text)); }
    CompactString(const char16_t* text) { assign(QString::fromUtf16(text)); }
    CompactString(QLatin1String text) { assign(QString(text)); }
    CompactString(const CompactString& other) { assign(other.toString()); }
    CompactString(CompactString&& other) noexcept = default;
    CompactString& operator=(const CompactString& other)
    {
        if (this != &other)
            assign(other.toString());
        return *this;
    }
    CompactString& operator=(CompactString&& other) noexcept = default;
    CompactString& operator=(const QString& text)
    {
        assign(text);
        return *this;
    }
    CompactString& operator=(QString&& text)
    {
        assign(std::move(text));
        return *this;
    }

    const QString& toString() const { return m_text ? *m_text : empty(); }
    operator const QString&() const { return toString(); }
    bool isEmpty() const { return !m_text; }
    qsizetype size() const { return m_text ? m_text->size() : 0; }
    void clear() { m_text.reset(); }

    friend bool operator==(const CompactString& a, const CompactString& b) { return a.toString() == b.toString(); }
    friend bool operator!=(const CompactString& a, const CompactString& b) { return !(a == b); }
    friend bool operator==(const CompactString& a, const QString& b) { return a.toString() == b; }
    friend bool operator!=(const CompactString& a, const QString& b) { return a.toString() != b; }
    friend bool operator==(const QString& a, const CompactString& b) { return a == b.toString(); }
    friend bool operator!=(const QString& a, const CompactString& b) { return a != b.toString(); }

private:
    static const QString& empty()
    {
        static const QString text;
        return text;
    }
    template <class T>
    void assign(T&& text)
    {
        if (text.isEmpty())
            m_text.reset();
        else if (m_text)
            *m_text = std::forward<T>(text);
        else
            m_text = std::make_unique<QString>(std::forward<T>(text));
    }

    std::unique_ptr<QString> m_text;
};
