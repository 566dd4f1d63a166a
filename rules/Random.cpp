#include "rules/Random.h"

namespace rules {

CRandom::CRandom() : m_engine(std::random_device{}()) {}

int CRandom::Below(int n) {
    if (n <= 0)
        return 0;
    // Rejection keeps the draw uniform and, unlike the library distributions, gives the same numbers on
    // every standard library, so seeded deals stay the same across builds.
    const std::uint32_t range = static_cast<std::uint32_t>(n);
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % range + 1) % range;
    std::uint32_t draw = 0;
    do {
        draw = static_cast<std::uint32_t>(m_engine());
    } while (draw > limit);
    return static_cast<int>(draw % range);
}

std::vector<int> CRandom::Permutation(int n) {
    std::vector<int> order;
    if (n <= 0)
        return order;
    order.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order.push_back(i);
    for (int i = n - 1; i > 0; --i) {
        const int j = Below(i + 1);
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
    return order;
}

} // namespace rules
