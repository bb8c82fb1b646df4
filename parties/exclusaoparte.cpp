#include "parties/exclusaoparte.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include <vector>

namespace nvx::parties {

namespace {

// The free lines of the invoices a branch issued: an OUTNF row belongs to the branch
// of its invoice (NFISCAL, by number and party).
const char* const kOutnfDaFilial =
    "select 1 from outnf o inner join nfiscal n on n.nf = o.nf and n.cliforn = o.cliforn where n.filial=?";

// One in-use rule: the tables whose rows block the delete, each with the condition
// on it (the code is its only parameter), and the message it gives.
struct Regra {
    std::vector<const char*> consultas;
    const char* mensagem;
};

const std::vector<Regra>& regras(const QString& tipo)
{
    static const std::vector<Regra> cliente{
        {{"select 1 from ctr where cliforn=?", "select 1 from ctrped where cliforn=?",
          "select 1 from outnf where cliforn=? and tipo='CL'", "select 1 from ctrinv where cliforn=?"},
         "Este cliente possui movimentação. Não é possível excluí-lo"}};
    static const std::vector<Regra> fornecedor{
        {{"select 1 from livros where publisher=?"}, "Esta Editora possui livros cadastrados. Não é possível excluí-la"},
        {{"select 1 from ctr where cliforn=?", "select 1 from ctrped where cliforn=?",
          "select 1 from outnf where cliforn=? and tipo='FF'"},
         "Este fornecedor possui movimentação. Não é possível excluí-lo"}};
    static const std::vector<Regra> filial{
        {{"select 1 from ctr where filial=?", "select 1 from ctrped where filial=?", kOutnfDaFilial},
         "Esta filial possui movimentação. Não é possível excluí-la"}};
    static const std::vector<Regra> nenhuma;
    if (tipo == QStringLiteral("C"))
        return cliente;
    if (tipo == QStringLiteral("F"))
        return fornecedor;
    if (tipo == QStringLiteral("X"))
        return filial;
    return nenhuma;
}

bool existe(db::Connection& c, const char* consulta, const QString& codigo)
{
    return !c.scalar(QString::fromLatin1(consulta) + QStringLiteral(" limit 1"), {codigo}).isNull();
}

// One delete of the rows that hang on a party's code; `comTipo` when the table also
// records the party's kind (its first parameter).
struct Satelite {
    const char* sql;
    bool comTipo;
};

// The rows deleted before the party's CLIFORN row.
std::vector<Satelite> satelites(const QString& tipo)
{
    const Satelite entrega{"delete from entrega where tipo=? and codigo=?", true};
    const Satelite contatos{"delete from contatos where tipo=? and codigo=?", true};
    if (tipo == QStringLiteral("C"))
        return {entrega, contatos, {"delete from cfdesc where cliforn=?", false}, {"delete from cflv where cliforn=?", false},
                {"delete from alunos where codigo=?", false}};
    if (tipo == QStringLiteral("F"))
        return {entrega, contatos, {"delete from cfdesc where fornec=?", false}};
    if (tipo == QStringLiteral("X"))
        return {{"delete from empresa where filial=?", false}};
    return {};
}

} // namespace

QString ParteEmUso(db::Connection& c, const QString& tipo, const QString& codigo, const QString& filialEmUso,
                   bool contaAssinaturas)
{
    if (tipo == QStringLiteral("X") && codigo == filialEmUso)
        return QStringLiteral("Não é possível excluir a filial em uso.\rEntre no sistema novamente, usando outra filial,\r"
                              " para fazer esta operação");
    for (const Regra& r : regras(tipo))
        for (const char* consulta : r.consultas)
            if (existe(c, consulta, codigo))
                return QString::fromUtf8(r.mensagem);
    // The subscriptions are kept by another part of the system: without their table
    // there is none.
    if (contaAssinaturas && tipo == QStringLiteral("C") && c.tableExists(QStringLiteral("ASSIN"))
        && existe(c, "select 1 from assin where cliente=?", codigo))
        return QString::fromUtf8(regras(tipo).front().mensagem);
    return QString();
}

QString ExcluiParte(db::Connection& c, const QString& tipo, const QString& codigo, const QString& filialEmUso,
                    bool contaAssinaturas)
{
    db::Transaction t(c);
    // Touching the row first holds it against a second workstation deleting or
    // changing it while the checks run.
    c.exec(QStringLiteral("update cliforn set tipo=tipo where tipo=? and codigo=?"), {tipo, codigo});
    const QString motivo = ParteEmUso(c, tipo, codigo, filialEmUso, contaAssinaturas);
    if (!motivo.isEmpty())
        return motivo;
    for (const Satelite& s : satelites(tipo))
        c.exec(QString::fromLatin1(s.sql), s.comTipo ? QVariantList{tipo, codigo} : QVariantList{codigo});
    c.exec(QStringLiteral("delete from cliforn where tipo=? and codigo=?"), {tipo, codigo});
    t.commit();
    return QString();
}

} // namespace nvx::parties
