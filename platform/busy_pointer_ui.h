#pragma once
// The hourglass pointer of the programs: the application-wide override
// cursor. Nested calls are counted so that every busy(true) is undone by
// exactly one busy(false), and a stray busy(false) restores nothing.
#include "platform/busy_pointer.h"

class OverrideBusyPointer : public BusyPointer
{
public:
    ~OverrideBusyPointer() override;
    void setBusy(bool busy) override;
    int depth() const { return m_depth; }

private:
    int m_depth = 0;
};
