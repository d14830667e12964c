#pragma once
// Sets a console variable for the scope and restores its old text afterwards. Header only.
#include "Utility/ConVar.h"

#include <string>

namespace TestSupport
{
    class ScopedConVar
    {
    public:
        ScopedConVar(const char* name, const char* value) : m_Var(*Utility::FindConVar(name)), m_Old(m_Var.GetValue())
        {
            m_Var.Set(value);
        }
        ~ScopedConVar() { m_Var.Set(m_Old); }
        ScopedConVar(const ScopedConVar&) = delete;
        ScopedConVar& operator=(const ScopedConVar&) = delete;

    private:
        Utility::ConVar& m_Var;
        std::string m_Old;
    };
} // namespace TestSupport
