#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

// Shared routine unit Bib, theme "document numbers": the next number of a branch's
// fiscal document series (CTRDFE), taken under the series' print lock, given back or
// released, and the checks of typed invoice numbers and of the fiscal lock date.
//
// The print lock (IMP) names its holder (IMP_ESTACAO, IMP_DESDE) and lives as long as
// the holder's process: on the server engine the holder keeps a session advisory lock
// of the series, which the server drops with the session of a dead workstation; on the
// file engine a lock file in the program folder, stale once its process is gone. A
// reservation that finds the row held takes it over when the holder is gone.
namespace Bib {

// The workstation that takes numbers: its connection, working branch, key (written
// into IMP_ESTACAO) and the folder of its lock files on the file engine.
struct PostoNF {
    nvx::db::Connection* conexao = nullptr;
    QString filial;
    QString estacao;
    QString pasta;
};
// This workstation as the running program knows it.
PostoNF PostoAtual();

enum class SituacaoReserva { Reservado, SerieNaoCadastrada, EmUso };
struct ReservaNF {
    SituacaoReserva situacao = SituacaoReserva::SerieNaoCadastrada;
    int numero = 0;
};

// One reservation in one transaction (a savepoint inside the caller's): the row read
// under its lock, the next free number chosen under it, then number, IMP, holder and
// time written in one UPDATE. Shows nothing.
ReservaNF ReservaNumero(const PostoNF& posto, const QString& tpnf, const QString& serie);
// The same for this workstation: the number as text, or empty after "Atenção: Série
// não cadastrada. Entre em contato com a Norvane." or "Outro usuário está imprimindo.
// Aguarde.".
QString ReservaNumeroNF(const QString& tpnf, const QString& serie);

// The first number from `candidato` upwards that no own document (NOSSANF) of the
// branch, type and series uses in NFISCAL.
int ProximoNumeroLivre(nvx::db::Connection& conexao, const QString& filial, const QString& tpnf,
                       const QString& serie, int candidato);
int ProximoNumeroLivre(const QString& tpnf, const QString& serie, int candidato);

// Gives the reserved number back: NUMERO is lowered by one only while this
// workstation holds the row and NUMERO is still the number it reserved; otherwise only
// its own hold is released. True when NUMERO was lowered.
bool DevolveNumero(const PostoNF& posto, const QString& tpnf, const QString& serie);
// The same for this workstation, after showing `mensagem` (caption "Atenção",
// warning icon) when it is not empty.
void DevolveNumeroNF(const QString& tpnf, const QString& serie, const QString& mensagem);

// Releases this workstation's hold of the row and keeps NUMERO (the number is used).
void LiberaImpressao(const PostoNF& posto, const QString& tpnf, const QString& serie);
void LiberaImpressaoNF(const QString& tpnf, const QString& serie);

// Frees every held row whose holder is gone; answers the rows still held by a live
// workstation, one text each ("Filial 001, NE série 1, estação 123 desde 05/03/24 14:30").
QStringList LiberaTravasAbandonadas(const PostoNF& posto);
QStringList LiberaTravasAbandonadas();

// False for an empty or blank text; false after "Número de nota Inválido" for one that
// is not a whole number; true otherwise.
bool ValidaNumeroNF(const QString& numero);

// The issue date ("dd/mm/yy") of the one NFISCAL row with that number, customer or
// supplier and direction; empty when there is not exactly one.
QString DataEmissaoNF(const QString& nf, const QString& cliforn, const QString& es);

// True, after "A data do pedido é inferior a data da Trava Fiscal\rProcure o
// departamento financeiro/contábil.", when the company's TRAVAFISCAL is on or after
// the date; false otherwise (also without a lock date).
bool ChecaTravaFiscal(const QDate& data);

} // namespace Bib
