#pragma once

#include <memory>

// A nested object that most owners leave as it was made, in the room of one
// pointer until its first change: get() reads an untouched part as a shared
// one made with the defaults, edit() gives the owner a part of its own.
// Text objects carry their highlight and display format this way.
template <class T>
class LazyPart
{
public:
    LazyPart() = default;
    LazyPart(const LazyPart& other) : m_part(other.m_part ? std::make_unique<T>(*other.m_part) : nullptr) {}
    LazyPart& operator=(const LazyPart& other)
    {
        if (this != &other)
            m_part = other.m_part ? std::make_unique<T>(*other.m_part) : nullptr;
        return *this;
    }

    const T& get() const { return m_part ? *m_part : defaults(); }
    // Whether the owner has a part of its own (was ever changed).
    bool isSet() const { return m_part != nullptr; }
    T& edit()
    {
        if (!m_part)
            m_part = std::make_unique<T>();
        return *m_part;
    }
    static const T& defaults()
    {
        static const T part;
        return part;
    }

private:
    std::unique_ptr<T> m_part;
};
