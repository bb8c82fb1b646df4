/*
 * Compares a customer's commitments with his credit limit, and writes the credit that a return or
 * a cancelled quote leaves to a party. The limit check uses the DM->CF row and the amounts it is
 * given, and leaves the decision to a message box or to the user. The short GravaCredito adds the
 * shared connection and the party kind of the current operation, then calls the full one, which
 * rewrites an existing credit or inserts a new one in a single transaction.
 */
#include "sales/pedido/creditos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <QtDebug>
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::sales {

namespace {

QString dinheiro(Currency v)
{
    return formatMoney(v.toDouble());
}

bool pergunta(const QString& texto)
{
    return ui::ui().message(QStringLiteral("Atenção!"), texto, ui::Icon::Warning, ui::Yes | ui::No) == ui::Yes;
}

} // namespace

bool ChecaLimiteCredito(const QString& op, const QString& modo, Currency saldo, Currency exame, Currency pedido)
{
    db::DataSet& cf = DM->CF;
    // A closed or empty DM->CF gives a zero limit, which the next test treats as no limit at all.
    const Currency limite = cf.active() && !cf.isEmpty() ? Currency::fromDouble(cf[QStringLiteral("LIMITE")].asFloat())
                                                         : Currency();
    if (limite == Currency())
        return false;
    // The length test is needed because `contains` also accepts an empty string and pairs such as
    // "IL".
    const bool venda = op.size() == 1 && QStringLiteral("2ILN").contains(op);
    if (modo == QLatin1String("Bloquear") && venda && pedido == Currency())
        return false;
    const Currency total = pedido + exame + saldo;
    // Reaching the limit exactly is allowed: with a limit of 1000, a balance of 600, exam 150 and
    // order 250 pass, while an order of 250.01 does not.
    if (total <= limite)
        return false;
    const QString inicio = QStringLiteral("Limite do cliente ultrapassado = R$ ") + dinheiro(limite) + QStringLiteral("\r")
                           + QStringLiteral("Saldo: ") + dinheiro(saldo) + QStringLiteral(" + ");
    const QString parcelas = QStringLiteral("Exame: ") + dinheiro(exame) + QStringLiteral(" + ") + QStringLiteral("Vd Prazo: ")
                             + dinheiro(pedido) + QStringLiteral(" = ") + QStringLiteral("Total: ") + dinheiro(total)
                             + QStringLiteral("\r");
    if (modo == QLatin1String("Bloquear")) {
        ui::ui().message(QStringLiteral("Atenção!"),
                         inicio + parcelas + QStringLiteral("Por favor, procurar Depto Financeiro"), ui::Icon::Warning);
        return true;
    }
    if (modo == QLatin1String("Pedido"))
        return !pergunta(inicio + QStringLiteral("Pedido: ") + dinheiro(pedido) + QStringLiteral(" = ")
                         + QStringLiteral("Total: ") + dinheiro(saldo + pedido) + QStringLiteral("\r")
                         + QStringLiteral("Continuar esta operação?"));
    return !pergunta(inicio + parcelas + QStringLiteral("Continuar esta operação?"));
}

// A supplier's return with invoice "123" reads "Cred Dev Compra NF 123 " and the name; with a
// blank invoice it shows "Ped " and the operation number. The name comes last so that the cut at
// 70 characters falls on it first.
QString DescricaoCredito(const QString& tipoCF, int nped, const QString& nf, const QString& tipo, const QString& nome)
{
    QString d;
    if (tipo == QLatin1String("O"))
        d = QStringLiteral("Cred Cancelamento Orc  ") + QString::number(nped);
    else {
        d = tipoCF == QLatin1String("FF") ? QStringLiteral("Cred Dev Compra ") : QStringLiteral("Cred Dev Venda ");
        d += nf.trimmed().isEmpty() ? QStringLiteral("Ped ") + QString::number(nped) : QStringLiteral("NF ") + nf.trimmed();
    }
    return QString(d + QLatin1Char(' ') + nome).left(70);
}

void GravaCredito(int nped, const QString& cliforn, const QString& nf, const QString& tipo, Currency valor)
{
    GravaCredito(DM->connection(), core::contexto().vTipoCF, nped, cliforn, nf, tipo, valor);
}

void GravaCredito(db::Connection& c, const QString& tipoCF, int nped, const QString& cliforn, const QString& nf,
                  const QString& tipo, Currency valor)
{
    const bool fornecedor = tipoCF == QLatin1String("FF");
    const QString tabela = fornecedor ? QStringLiteral("CREDFF") : QStringLiteral("CREDCL");
    const bool cancelamento = tipo == QLatin1String("O");
    const QString nome = c.scalar(QStringLiteral("select nome from cliforn where codigo=? and tipo=?"),
                                  {cliforn, fornecedor ? QStringLiteral("F") : QStringLiteral("C")})
                             .toString()
                             .trimmed();
    const QString descricao = DescricaoCredito(tipoCF, nped, nf, tipo, nome);
    bool temNF = false;
    // An invoice that is blank or not a whole number is stored as null in the numeric column,
    // while the description still carries its text.
    const int numero = nf.trimmed().toInt(&temNF);
    const QVariant vnf = temNF ? QVariant(numero) : QVariant(QMetaType(QMetaType::Int));
    const QDate hoje = core::TDataHoraServidor(c).pegaData();

    db::Transaction t(c);
    // A return is stored with a null `tipo`, which an equals test would never match, hence the
    // separate condition. It also keeps a return and a cancelled quote with the same `nped` from
    // overwriting each other.
    const QString mesmoTipo = cancelamento ? QStringLiteral("tipo='O'") : QStringLiteral("tipo is null");
    // The count of rows changed decides whether to insert, so saving the same operation again does
    // not add a second credit. The amount already used (`vlbaixa`) and the `baixa` state are left
    // as they are.
    const int reescritas = c.exec(QStringLiteral("update %1 set nf=?, dtped=?, vlnf=?, credito=?, descricao=?"
                                                 " where nped=? and %2")
                                      .arg(tabela, mesmoTipo),
                                  {vnf, hoje, valor.toDouble(), valor.toDouble(), descricao, nped});
    if (reescritas == 0) {
        try {
            // The insert has a transaction of its own inside `t`, so its failure is confined to
            // this step before the error is raised again.
            db::Transaction insercao(c);
            c.exec(QStringLiteral("insert into %1 (nreg, cliforn, nf, nped, filial, vlnf, credito, vlbaixa, dtped,"
                                  " descricao, usuario, baixa, tipo) values (?,?,?,?,?,?,?,0,?,?,?,'N',?)")
                       .arg(tabela),
                   {Bib::ProximoRegistro(c, tabela, QStringLiteral("NREG")), cliforn, vnf, nped, principal().vFilial,
                    valor.toDouble(), valor.toDouble(), hoje, descricao, principal().vUsuario,
                    cancelamento ? QVariant(QStringLiteral("O")) : QVariant(QMetaType(QMetaType::QString))});
            insercao.commit();
        } catch (const std::exception& e) {
            // The database's own message goes to the log, and the caller gets a text fit for the
            // user. Throwing here also skips the instalment update and the final commit.
            qWarning().noquote() << "GravaCredito:" << QString::fromUtf8(e.what());
            const QString aviso = QStringLiteral("Não conseguiu gravar a Tabela ") + tabela + QStringLiteral("\r")
                                  + QStringLiteral("Entrar em contato com o suporte da Norvane");
            throw std::runtime_error(aviso.toStdString());
        }
    }
    // The setting is read only for customers. The update runs before the commit, so the credit and
    // the reopened instalments are stored together.
    if (!fornecedor && c.scalar(QStringLiteral("select parc_unica from base")).toBool())
        c.exec(QStringLiteral("update movfin set baixa='E', ret=0 where cliforn=? and tipo='C' and nominal='UNICA'"
                              " and baixa='N'"),
               {cliforn});
    t.commit();
}

} // namespace nvx::sales
