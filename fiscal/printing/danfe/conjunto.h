#pragma once
#include <QtGlobal>

#include <initializer_list>

namespace nvx::danfe {

// A set of the members of an enumeration of at most 32 members, stored as its
// 32 bits (member n is bit n).
template <class E>
class TConjunto {
public:
    constexpr TConjunto() = default;
    constexpr TConjunto(std::initializer_list<E> membros)
    {
        for (E m : membros)
            bits_ |= Bit(m);
    }
    static constexpr TConjunto FromBits(quint32 bits)
    {
        TConjunto c;
        c.bits_ = bits;
        return c;
    }
    constexpr quint32 Bits() const { return bits_; }
    constexpr bool Contem(E membro) const { return (bits_ & Bit(membro)) != 0; }
    constexpr void Incluir(E membro) { bits_ |= Bit(membro); }
    constexpr void Excluir(E membro) { bits_ &= ~Bit(membro); }
    constexpr bool operator==(const TConjunto&) const = default;

private:
    static constexpr quint32 Bit(E membro) { return quint32(1) << unsigned(membro); }
    quint32 bits_ = 0;
};

} // namespace nvx::danfe
