#pragma once
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

// The resets that ready an event computer's database for the next event. Both run
// only on a database marked as an event computer's (BASE.EVENTO, set by the
// installation tool), each in one transaction, and log their run in LOGUS.
namespace nvx::consignment {

// "Esta base não está marcada como computador de congresso/evento." when the database
// is not marked; empty when it is.
QString RecusaBaseEvento(db::Connection& c);

// The support password of a reset checked against its Argon2id hash in the
// installation settings (Suporte/SenhaZeraEvento, Suporte/SenhaZeraTudo).
enum class ZeraCgr { Evento, Tudo };
bool ConfereSenhaZera(ZeraCgr qual, const QString& senha);

struct ResultadoZeraEvento {
    int nped = 0; // the exit operation; 0 when no product had available stock (nothing changed)
    int itens = 0;
};

// The branch's available stock emptied: its rows with DISP <> 0 locked in code order,
// one exit operation numbered from the CTR counter with one item per row (the DISP
// read under the lock, the list price in reais), DISP moved to 0, the branch's open
// quotes and orders closed, and the branch's operations without value removed with
// their items. `progresso` gets the items written. Raises on failure; nothing is kept.
ResultadoZeraEvento ZeraCongresso(db::Connection& c, const QString& filial, const QString& usuario,
                                  const std::function<void(int feitos, int total)>& progresso = {});

// The movement tables and the products below "Z" emptied whole, keeping customers,
// the auxiliary tables and the counters (the next operation is numbered above the
// last one). `etapa` is told each step (1 to EtapasZeraTudo) before it runs. A failing
// step undoes everything and raises "Etapa N (TABELA): ...".
constexpr int EtapasZeraTudo = 29;
void ZeraTudo(db::Connection& c, const QString& usuario, const std::function<void(int etapa)>& etapa = {});

} // namespace nvx::consignment
