#pragma once
// The hourglass pointer. Code that decides uses BusyGuard, which always puts
// the normal pointer back, also on early returns.
class BusyPointer
{
public:
    virtual ~BusyPointer() = default;
    virtual void setBusy(bool busy) = 0;
};

class NullBusyPointer : public BusyPointer
{
public:
    int depth = 0;    // how many guards are open now
    int maxDepth = 0; // deepest nesting seen (for tests)
    void setBusy(bool busy) override
    {
        depth += busy ? 1 : -1;
        if (depth > maxDepth)
            maxDepth = depth;
    }
};

class BusyGuard
{
public:
    explicit BusyGuard(BusyPointer &p) : m_p(p) { m_p.setBusy(true); }
    ~BusyGuard() { m_p.setBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    BusyPointer &m_p;
};
