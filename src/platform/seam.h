#pragma once
#include <memory>
#include <utility>

namespace xq {

// Where one desktop service is reached: the real one, made on first use, or
// a scripted one that a test puts in. Putting in nothing brings the real one
// back at the next use.
template <typename Service>
class Seam {
public:
    using MakeReal = std::unique_ptr<Service> (*)();
    constexpr explicit Seam(MakeReal makeReal) : makeReal_(makeReal) {}

    void set(std::unique_ptr<Service> service) { service_ = std::move(service); }
    Service &get()
    {
        if (!service_)
            service_ = makeReal_();
        return *service_;
    }

private:
    MakeReal makeReal_;
    std::unique_ptr<Service> service_;
};

} // namespace xq
