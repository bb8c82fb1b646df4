#pragma once
// The receivables query ("Contas a Receber"): customer titles chosen by due, entry or
// write-off date and the other criteria, with their customers' contact columns, and
// the texts of its report. A document number typed decides alone.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class Query;
}

namespace nvx::receivables {

struct CriteriosCcrec {
    QDate inicio, fim;
    int tpData = 0;   // 0 "Vencimento" (dtpgto), 1 "Emissão" (dtlcto), 2 "Dt Baixa" (dtbaixa)
    QString cliforn, nomeCliente;
    QString fpg1, fpg2;
    QString setbol, rotuloSetBol;
    QString vendedor;
    QString escola;
    int tipo = 0;     // 0 open, 1 received, 2 both
    int docImp = 0;   // 0 all, 1 with document, 2 without
    int pessoa = 0;   // 0 both, 1 "F", 2 "J"
    int grupo = 0;    // 0 by day, 1 by customer
    QString ndocto;
    QString filial;
};

// `q` reopened on `sql` with the values of `valores` bound by name.
void AbreConsulta(db::Query& q, const QString& sql, const QVariantMap& valores);

// Adds " and coluna=:nome" to `sql` with the trimmed `valor` bound in `valores`; an
// empty value adds nothing (the criterion was left blank).
void CondicaoIgual(QString& sql, QVariantMap& valores, const char* coluna, const char* nome, const QString& valor);

// Opens `crec` on the titles; true when any.
bool AbreContasReceber(db::Query& crec, const CriteriosCcrec& c);

// The report's title and subtitle.
QString TituloContasReceber(const CriteriosCcrec& c);
QString SubtituloContasReceber(const CriteriosCcrec& c);

} // namespace nvx::receivables
