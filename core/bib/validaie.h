#pragma once
#include <QString>

// State-registration (inscrição estadual) check of the 27 Brazilian states,
// pure: the one test that the party registries and the fiscal documents call.
namespace DVs {

// True when `inscricao` is a well-formed registration of state `uf` (lengths,
// prefixes and check digits of each state's published rule, both forms where a
// state has two, São Paulo's rural-producer "P" form included). ".", "/", "-"
// and blanks are ignored; an empty text and "ISENTO" are accepted (the callers
// decide whether they may be). On refusal `mensagem`, when given, receives
// "Inscrição Estadual inválida para o estado " + uf.
bool ValidaIE(const QString& inscricao, const QString& uf, QString* mensagem = nullptr);

} // namespace DVs
