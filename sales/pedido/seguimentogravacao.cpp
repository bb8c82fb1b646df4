/*
 * Builds the chain of steps that a posting runs as its follow-up, and holds the logic of two of
 * them: the check for a repeated incoming note and the adjustment of a symbolic purchase. The
 * operation name and the typed note decide which steps enter; they are wrapped in one function
 * that runs them in order, and a further step can be hung behind it. Steps that need the header
 * buffer read it when they run, not when they are chosen. A step stops the chain by throwing.
 */
#include "sales/pedido/seguimentogravacao.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/pedidoanterior.h"
#include "sales/pedido/retratopedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

using nvx::core::DM;

namespace nvx::sales {

namespace {

// The buffers, the direction and contexto().vNPED as the purchase left them, put back
// once its adjustment is posted or has failed.
class VoltaACompra {
public:
    VoltaACompra() : es_(core::contexto().vES) {}
    // Being a destructor, it also runs when an exception leaves the adjustment, so the purchase's
    // state returns on both ways out.
    ~VoltaACompra()
    {
        retrato_.restaura();
        core::contexto().vES = es_;
    }
    VoltaACompra(const VoltaACompra&) = delete;
    VoltaACompra& operator=(const VoltaACompra&) = delete;

private:
    RetratoPedido retrato_;
    QString es_;
};

} // namespace

void LancaAjusteCompraSimbolica(const ArgumentosLancamento& compra)
{
    // Has to come before the first change below, because the copies are taken at construction.
    VoltaACompra volta;
    core::ContextoOperacao& ctx = core::contexto();
    ctx.vNPED = 0;
    ctx.vES = QStringLiteral("S");
    GravaCampoAuxCtr(QStringLiteral("OP"), QStringLiteral("C"), QStringLiteral("T"));
    DefineNFAuxCtr(QString(), QString(), QString(), QString());
    // A 0 from CriaCtr is taken as no order number obtained, and nothing is posted.
    if (CriaCtr(QStringLiteral("C")) == 0)
        throw std::runtime_error("Erro ao gerar número do pedido!");
    ArgumentosLancamento ajuste = compra;
    ajuste.op = QStringLiteral("C");
    ajuste.cfop = QStringLiteral("5949");
    ajuste.natOp = QStringLiteral("Ajuste de Compra Simbolica");
    // The copied arguments may bring the purchase's own follow-up; left in place, posting the
    // adjustment would run those steps a second time.
    ajuste.seguimento = {};
    ajuste.etapaSeguimento.clear();
    // LancaOperacao answers a failure as a value. It is turned into an exception, "step: cause",
    // so that it reaches the posting this step runs in.
    if (const std::optional<FalhaLancamento> falha = LancaOperacao(ajuste))
        throw std::runtime_error(QString(falha->etapa + QStringLiteral(": ") + falha->causa).toStdString());
}

bool NotaEntradaCadastrada(db::Connection& c, const QString& cliforn, int nf, const QString& tpnf,
                           const QString& filial, const QString& serie)
{
    return c.scalar(QStringLiteral("select count(*) from nfiscal where cliforn=? and nf=? and tpnf=? and filial=?"
                                      " and serie=? and es='E'"),
                       {cliforn, nf, tpnf, filial, serie})
               .toInt()
           > 0;
}

void RecusaNotaEntradaCadastrada(db::Connection& c, const QString& cliforn, const QString& tipo, int nf,
                                 const QString& tpnf, const QString& filial, const QString& serie)
{
    // Two workstations entering the same note meet at the party's row: the second
    // waits for the first to commit and then finds its note.
    c.exec(QStringLiteral("update cliforn set tipo=tipo where codigo=? and tipo=?"), {cliforn, tipo});
    // The count must follow the update above: made before it, both workstations could count 0 and
    // go on.
    if (NotaEntradaCadastrada(c, cliforn, nf, tpnf, filial, serie))
        throw RecusaLancamento("Nota fiscal já cadastrada!");
}

namespace {

// The typed incoming note of the header buffer, checked again inside the posting.
void RecusaNotaEntradaRepetida()
{
    db::MemDataSet& ctr = DM->AuxCtr;
    const int nf = ctr[QStringLiteral("NF")].asInteger();
    // Without a number above 0 in the header there is no note to compare.
    if (nf <= 0)
        return;
    auto texto = [&](const char* c) { return ctr[QString::fromLatin1(c)].asString().trimmed(); };
    RecusaNotaEntradaCadastrada(DM->connection(), texto("CLIFORN"), texto("TIPO"), nf, texto("TPNF"), texto("FILIAL"),
                                texto("SERIE"));
}

} // namespace

void DefineSeguimentosGravacao(ArgumentosLancamento& a, const std::optional<NotaDigitada>& nota)
{
    const QString& nome = core::contexto().Op;
    std::vector<std::function<void()>> passos;
    QStringList etapas;
    // The steps keep copies of what they need: `a` may be copied or moved afterwards.
    ArgumentosLancamento compra = a;
    // This copy is captured by steps that end up inside `a`, so it is emptied of any earlier
    // follow-up before they take it.
    compra.seguimento = {};
    compra.etapaSeguimento.clear();
    if (nota) {
        // Placed ahead of the step that records the note, which would otherwise be found as its
        // own duplicate. Only direction "E" is checked, as the count looks at incoming notes
        // alone.
        if (!nota->nossaNF && core::contexto().vES == QLatin1String("E"))
            passos.push_back([] { RecusaNotaEntradaRepetida(); });
        // The note is captured by value, since the chain may run after the caller's `nota` is
        // gone.
        passos.push_back([compra, n = *nota] {
            GravaNFiscal(compra.op, compra.cfop, compra.natOp, n.arquivoXML, n.chaveNFe, n.uf, n.pessoaFJ, QString(),
                         QString(), n.emissao, n.nossaNF, 0);
        });
        etapas << QStringLiteral("NOTA FISCAL DO PEDIDO");
    }
    // At most one of these applies, after the note's step. A typed note on "NFP Compra" gives the
    // step name "NOTA FISCAL DO PEDIDO / VALES DO FORNECEDOR".
    if (nome == QLatin1String("NFP Compra")) {
        passos.push_back(
            [] { BxPedAntCompra(DM->connection(), DM->AuxCtr[QStringLiteral("CLIFORN")].asString().trimmed()); });
        etapas << QStringLiteral("VALES DO FORNECEDOR");
    } else if (nome == QLatin1String("Complementar")) {
        passos.push_back([] { AplicaComplementoPreco(); });
        etapas << QStringLiteral("COMPLEMENTO DE PREÇO");
    } else if (nome == QLatin1String("Compra Simb")) {
        passos.push_back([compra] { LancaAjusteCompraSimbolica(compra); });
        etapas << QStringLiteral("AJUSTE DA COMPRA SIMBÓLICA");
    }
    // Both this branch and the assignment below replace what `a` held, so AcrescentaSeguimento has
    // to be called after this function, not before.
    if (passos.empty()) {
        a.seguimento = {};
        a.etapaSeguimento.clear();
        return;
    }
    a.seguimento = [passos = std::move(passos)] {
        for (const auto& passo : passos)
            passo();
    };
    a.etapaSeguimento = etapas.join(QStringLiteral(" / "));
}

void AcrescentaSeguimento(ArgumentosLancamento& a, std::function<void()> passo, const QString& etapa)
{
    if (!passo)
        return;
    if (!a.seguimento) {
        a.seguimento = std::move(passo);
        a.etapaSeguimento = etapa;
        return;
    }
    // The earlier chain is moved into the new function before the member is assigned. If it
    // throws, `passo` does not run.
    a.seguimento = [antes = std::move(a.seguimento), passo = std::move(passo)] {
        antes();
        passo();
    };
    // The separator appears only between two names: "A" and "B" give "A / B", while an empty one
    // leaves the other unchanged.
    a.etapaSeguimento = a.etapaSeguimento.isEmpty() ? etapa
        : etapa.isEmpty()                          ? a.etapaSeguimento
                                                   : a.etapaSeguimento + QStringLiteral(" / ") + etapa;
}

} // namespace nvx::sales
