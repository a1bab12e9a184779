// The wait cursor for one scope; the cursor shown before comes back after.
#pragma once

#include "platform/window/Cursor.h"

class CWaitCursor {
public:
    CWaitCursor() : m_previous(plat::SetCursor(plat::LoadCursor(plat::IDC_WAIT))) {}
    ~CWaitCursor() { plat::SetCursor(m_previous); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    plat::HCURSOR m_previous;
};
