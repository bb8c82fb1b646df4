#include "parties/juncaoclientes.h"

#include "core/bib/bib_logs.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace nvx::parties {

const std::vector<ReferenciaCliente>& ReferenciasCliente()
{
    static const std::vector<ReferenciaCliente> lista = {
        {"CTRPED", "CLIFORN", "OP in ('R', 'O')", ""},
        {"CTR", "CLIFORN", "TIPO = 'C'", ""},
        {"CTR", "CGR", "", ""},
        {"CTRINV", "CLIFORN", "", ""},
        {"MOVFIN", "CLIFORN", "TIPO = 'C'", ""},
        {"CAIXA", "CLIFORN", "", ""},
        {"NFISCAL", "CLIFORN", "TIPOCF = 'CL'", ""},
        {"CFDESC", "CLIFORN", "", "FORNEC"},
        {"CFLV", "CLIFORN", "", "NBOOK"},
        {"ENTREGA", "CODIGO", "TIPO = 'C'", ""},
        {"CONTATOS", "CODIGO", "TIPO = 'C'", ""},
        {"CREDCL", "CLIFORN", "", ""},
        // Beyond the movements: every other column that names a customer.
        {"OUTNF", "CLIFORN", "TIPO = 'CL'", ""},
        {"ALUNOS", "CODIGO", "", ""},
        {"ALUNOS", "ESCOLA", "", ""},
        {"COMCLI", "CLIENTE", "", "VENDEDOR"},
        {"VENDEDOR", "COD_CLIENTE", "", ""},
        {"CLIFORN", "INSTITUICAO", "TIPO = 'C'", ""},
        {"CTR", "INSTITUICAO", "", ""},
        {"CTRPED", "INSTITUICAO", "", ""},
        {"SERIES", "INSTITUICAO", "", ""},
        {"EMPRESA", "INSTITUICAO", "", ""},
        {"CAIXA", "CGR", "", ""},
        {"MOVFIN", "CGR", "", ""},
        {"CTRREC", "CLIENTE", "", ""},
        {"RECIBOS", "CLIENTE", "", ""},
        {"SDCLI", "CLIFORN", "", "-"},
        {"APOSTILAS", "CLIFORN", "", ""},
        {"CTRLISTA", "CLIFORN", "", ""},
        {"ETIQUETAS", "CLIFORN", "", ""},
    };
    return lista;
}

const std::vector<ColunaIgnorada>& ColunasIgnoradasCliente()
{
    static const std::vector<ColunaIgnorada> lista = {
        {"AUDITORIA", "CLIFORN", "the audit log keeps events as they were recorded"},
        {"LOGUS", "CLIFORN", "the user log keeps operations as they were recorded (the merge adds its own row)"},
        {"CCE", "CLIFORN", "correction letters as sent to the tax authority"},
        {"NFEMITIDAS", "CLIFORN", "imported invoices as issued"},
        {"NFINUTIL", "CLIFORN", "voided invoice numbers as sent to the tax authority"},
        {"AGRFIN", "CLIFORN", "groups of supplier payables"},
        {"CREDFF", "CLIFORN", "supplier credits"},
        {"FFEXT", "COD_CLIENTE", "the company's own code at an outside supplier"},
        {"EMPRESA", "CLIENTE", "a flag, not a code"},
        {"SERIES", "ESCOLA", "a school name, not a code"},
        {"EST_CORTE_CSG", "CLIFORN", "consigned stock at a cut-off date, rebuilt from the movements"},
        {"MOVEST_CSG", "CLIFORN", "consigned movement summary of a period, rebuilt from the movements"},
        {"AXLKP", "CLIFORN", "a screen's scratch row"},
        {"AXREC", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXREC", "CLIENTE", "a report's work rows, rebuilt each time"},
        {"AXRELNF", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXATPED", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXITSEP", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXRECLV", "CLIFORN", "a report's work rows, rebuilt each time"},
    };
    return lista;
}

namespace {

// The record's columns taken from the duplicate where the kept customer lacks them
// (code and kind excepted), by their type.
enum class Tipo { Texto, Numero };
struct Coluna {
    const char* nome;
    Tipo tipo;
};
constexpr Coluna kColunas[] = {
    {"ARRED", Tipo::Numero},      {"ATIVO", Tipo::Texto},       {"AT_COBRANCA", Tipo::Texto},
    {"BAIRRO", Tipo::Texto},      {"CADLOCAL", Tipo::Texto},    {"CARGO", Tipo::Texto},
    {"CELULAR", Tipo::Texto},     {"CEP", Tipo::Texto},         {"CEPC", Tipo::Texto},
    {"CGC", Tipo::Texto},         {"CIDADE", Tipo::Texto},      {"CIDC", Tipo::Texto},
    {"CODMUN", Tipo::Numero},     {"CODVORLA", Tipo::Texto},    {"COMPLEMENTO", Tipo::Texto},
    {"COMPRADIR", Tipo::Numero},  {"CONDPG", Tipo::Texto},      {"CONTATO", Tipo::Texto},
    {"CONTATOC", Tipo::Texto},    {"CONTRIBUINTE", Tipo::Numero}, {"DDD", Tipo::Texto},
    {"DESCCLI", Tipo::Numero},    {"DESCI", Tipo::Numero},      {"DESCN", Tipo::Numero},
    {"DISTRIB", Tipo::Texto},     {"DTATUAL", Tipo::Numero},    {"DTCAD", Tipo::Numero},
    {"DTNASC", Tipo::Numero},     {"EMAIL", Tipo::Texto},       {"EMAILBOL", Tipo::Texto},
    {"EMAILNFE", Tipo::Texto},    {"ENDC", Tipo::Texto},        {"ENDERECO", Tipo::Texto},
    {"ESTADO", Tipo::Texto},      {"ESTRANGEIRO", Tipo::Numero}, {"FATMIN", Tipo::Numero},
    {"FAX", Tipo::Texto},         {"FILIACAO", Tipo::Texto},    {"FJ", Tipo::Texto},
    {"FPG", Tipo::Texto},         {"FRETECTA", Tipo::Texto},    {"IM", Tipo::Texto},
    {"INSCR", Tipo::Texto},       {"INSTITUICAO", Tipo::Texto}, {"IPI", Tipo::Numero},
    {"LIMITE", Tipo::Numero},     {"NOME", Tipo::Texto},        {"NOME_EV", Tipo::Texto},
    {"NUM", Tipo::Texto},         {"OBS", Tipo::Texto},         {"PAIS", Tipo::Numero},
    {"PAISC", Tipo::Numero},      {"RAMAL", Tipo::Texto},       {"RAZSOCIAL", Tipo::Texto},
    {"SETBOL", Tipo::Texto},      {"SHORTN", Tipo::Texto},      {"SIMPLES", Tipo::Numero},
    {"SPC", Tipo::Numero},        {"STATUS", Tipo::Texto},      {"SUBJ1", Tipo::Texto},
    {"SUBJ2", Tipo::Texto},       {"SUFRAMA", Tipo::Texto},     {"TEL2", Tipo::Texto},
    {"TELC", Tipo::Texto},        {"TELCOM", Tipo::Texto},      {"TELRES", Tipo::Texto},
    {"TIPO_CLI", Tipo::Texto},    {"TP_COBRANCA", Tipo::Numero}, {"TRANSP", Tipo::Texto},
    {"UFC", Tipo::Texto},         {"VENDEDOR", Tipo::Texto},    {"VORLACARD", Tipo::Numero},
};

// "Greater than 0" of a number, a flag or a date (any date counts).
bool positivo(const QVariant& v)
{
    if (v.isNull())
        return false;
    const int id = v.typeId();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime)
        return true;
    if (id == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? d > 0 : !v.toString().trimmed().isEmpty();
    }
    return v.toDouble() > 0;
}

bool vazioOuZero(const QVariant& v)
{
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? d == 0 : v.toString().trimmed().isEmpty();
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return false;
    return v.toDouble() == 0;
}

QString listaColunas()
{
    QStringList nomes;
    for (const Coluna& c : kColunas)
        nomes << QString::fromLatin1(c.nome);
    return nomes.join(QStringLiteral(", "));
}

QVariantMap registro(db::Connection& conn, const QString& codigo)
{
    QSqlQuery q(conn.database());
    q.prepare(QStringLiteral("select ") + listaColunas() +
              QStringLiteral(" from CLIFORN where CODIGO = ? and TIPO = 'C'"));
    q.addBindValue(codigo);
    if (!q.exec() || !q.next())
        return {};
    QVariantMap m;
    for (const Coluna& c : kColunas)
        m.insert(QString::fromLatin1(c.nome), q.value(QString::fromLatin1(c.nome)));
    return m;
}

void preencheLacunas(db::Connection& conn, const QString& antigo, const QString& novo)
{
    const QVariantMap velho = registro(conn, antigo), mantido = registro(conn, novo);
    QStringList sets;
    QVariantList valores;
    for (const Coluna& c : kColunas) {
        const QString nome = QString::fromLatin1(c.nome);
        const QVariant v = velho.value(nome), k = mantido.value(nome);
        if (v.isNull())
            continue;
        const bool toma = c.tipo == Tipo::Texto ? !v.toString().trimmed().isEmpty() && k.toString().trimmed().isEmpty()
                                                : positivo(v) && vazioOuZero(k);
        if (toma) {
            sets << nome + QStringLiteral(" = ?");
            valores << v;
        }
    }
    if (sets.isEmpty())
        return;
    valores << novo;
    conn.exec(QStringLiteral("update CLIFORN set ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" where CODIGO = ? and TIPO = 'C'"),
              valores);
}

void repointa(db::Connection& conn, const ReferenciaCliente& r, const QString& antigo, const QString& novo)
{
    const QString tabela = QString::fromLatin1(r.tabela), coluna = QString::fromLatin1(r.coluna);
    const QString condicao = *r.condicao ? QStringLiteral(" and ") + QString::fromLatin1(r.condicao) : QString();
    if (*r.chave) {
        // The kept customer's own row of the same key stays; the duplicate's goes.
        QString mesma = QStringLiteral("k.") + coluna + QStringLiteral(" = ?");
        if (QLatin1String(r.chave) != QLatin1String("-"))
            for (const QString& c : QString::fromLatin1(r.chave).split(QLatin1Char(',')))
                mesma += QStringLiteral(" and k.%1 = %2.%1").arg(c.trimmed(), tabela);
        conn.exec(QStringLiteral("delete from %1 where %2 = ?%3 and exists (select 1 from %1 k where %4)")
                      .arg(tabela, coluna, condicao, mesma),
                  {antigo, novo});
    }
    conn.exec(QStringLiteral("update %1 set %2 = ? where %2 = ?%3").arg(tabela, coluna, condicao), {novo, antigo});
}

} // namespace

void JuntarCl(db::Connection& conn, const QString& antigo, const QString& novo)
{
    if (antigo == novo)
        throw RecusaJuncao(QStringLiteral("Os clientes selecionados possuem o mesmo código"));
    if (antigo.trimmed().isEmpty() || novo.trimmed().isEmpty())
        throw RecusaJuncao(QStringLiteral("Preencha os dois campos para continuar."));
    db::Transaction t(conn);
    for (const QString& c : {antigo, novo})
        if (conn.scalar(QStringLiteral("select count(*) from CLIFORN where CODIGO = ? and TIPO = 'C'"), {c}).toInt() != 1)
            throw RecusaJuncao(u8("Cliente não encontrado: ") + c);
    for (const ReferenciaCliente& r : ReferenciasCliente())
        repointa(conn, r, antigo, novo);
    preencheLacunas(conn, antigo, novo);
    conn.exec(QStringLiteral("delete from CLIFORN where CODIGO = ? and TIPO = 'C'"), {antigo});
    Bib::GravaLogUS(QStringLiteral("JuntarCL"), antigo, novo, 0);
    t.commit();
}

} // namespace nvx::parties
