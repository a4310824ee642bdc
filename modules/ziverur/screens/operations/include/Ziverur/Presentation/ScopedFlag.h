#pragma once

// Raises a flag for the life of a scope and puts back the value it had, also when the scope is left by
// an exception: an editor's "filling" or "loading" flag, or a panel's "showing" one, which their
// selection and change handlers read to stay quiet meanwhile.

namespace Vantrel::Ziverur::Presentation {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = m_was; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace Vantrel::Ziverur::Presentation
