#include "sales/pedido/cfop.h"
#include "core/bib/bib_textos.h"

#include <QHash>

namespace nvx::sales {

namespace {

// Sales: sale, invoiced sale from another screen, list sale and credit sale.
bool ehVenda(const QString& op)
{
    return op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") ||
           op == QLatin1String("N");
}

bool naZFM(const QString& cidade, const QStringList& zfm)
{
    const QString c = cidade.trimmed();
    return !c.isEmpty() && zfm.contains(c, Qt::CaseInsensitive);
}

// A transfer out to the bonded warehouse "DP" that belongs to another company: the
// CNPJ roots (first 8 digits) differ.
bool transferenciaDP(const OperacaoTPOP& op, const ParteCFOP& parte)
{
    return op.codigo == QLatin1String("9") && parte.codigo == QLatin1String("DP") &&
           Bib::SoNumeros(parte.cgc).left(8) != Bib::SoNumeros(parte.cgcEmpresa).left(8);
}

QString ouSeVazio(const QString& valor, const QString& alternativa)
{
    return valor.isEmpty() ? alternativa : valor;
}

const QHash<QString, QString>& producaoPropria()
{
    static const QHash<QString, QString> tabela{
        {"5102", "5101"}, {"6102", "6101"}, {"7102", "7101"}, {"5114", "5113"}, {"6114", "6113"}, {"5117", "5116"},
        {"6117", "6116"}, {"6108", "6107"}, {"6110", "6109"}, {"1202", "1201"}, {"2202", "2201"},
    };
    return tabela;
}

} // namespace

QString DefineCFOP(const OperacaoTPOP& op, const ParteCFOP& parte, const ProdutoCFOP& produto, const QString& uso,
                   bool st, const QStringList& zfm, const QStringList& selos)
{
    const bool consumo = uso == QLatin1String("Consumo");
    const bool imobilizado = uso == QLatin1String("Imobilizado");
    const bool noEstado = parte.uf.isEmpty() || parte.uf == parte.ufEmpresa;
    const bool exterior = !noEstado && parte.uf == QLatin1String("EX");

    QString cfop;
    if (noEstado) {
        if (consumo)
            cfop = QStringLiteral("1556");
        else if (imobilizado)
            cfop = QStringLiteral("1551");
        else if (transferenciaDP(op, parte))
            cfop = QStringLiteral("5905");
        else
            cfop = st ? ouSeVazio(op.stEstado, op.estado) : op.estado;
    } else if (exterior) {
        cfop = consumo ? QStringLiteral("3556") : imobilizado ? QStringLiteral("3551") : op.exterior;
    } else {
        if (consumo)
            cfop = QStringLiteral("2556");
        else if (imobilizado)
            cfop = QStringLiteral("2551");
        else if (ehVenda(op.codigo) && !parte.contribuinte)
            cfop = st ? op.stFora : op.isentoPF;
        else if (transferenciaDP(op, parte))
            cfop = QStringLiteral("6905");
        else
            cfop = st ? ouSeVazio(op.stFora, op.fora) : op.fora;

        if (parte.fj == QLatin1String("J") && ehVenda(op.codigo) && naZFM(parte.cidade, zfm))
            cfop = QStringLiteral("6110");
        if (cfop.isEmpty())
            cfop = op.fora;
    }

    const bool comercial = uso == QLatin1String("Comercial");
    if (comercial && !produto.codigo.isEmpty() && (ehVenda(op.codigo) || op.codigo == QLatin1String("4"))) {
        if (CFOPUsaConsignacao(op.codigo, uso) && produto.consignado)
            cfop = noEstado ? QStringLiteral("5115") : exterior ? QStringLiteral("7102") : QStringLiteral("6115");
        else if (!selos.isEmpty())
            cfop = CFOPProducaoPropria(cfop, produto.editora, selos);
    }
    return cfop;
}

QString NaturezaZFM(const OperacaoTPOP& op, const QString& fj, const QString& cidade, const QStringList& zfm)
{
    if (fj == QLatin1String("J") && ehVenda(op.codigo) && naZFM(cidade, zfm))
        return QStringLiteral("VENDA DE MERCADORIA ZFM");
    return op.nome;
}

bool ProdutoConsignado(const QString& codigoBase, const std::optional<EstoqueProduto>& estoque)
{
    if (codigoBase == QLatin1String("3171") || codigoBase == QLatin1String("3717") || !estoque)
        return false;
    return estoque->consignado > 0 && estoque->consignado >= estoque->proprio;
}

QString CFOPProducaoPropria(const QString& cfop, const std::optional<QString>& editora, const QStringList& selos)
{
    if (!editora || !selos.contains(*editora))
        return cfop;
    return producaoPropria().value(cfop, cfop);
}

bool CFOPUsaConsignacao(const QString& op, const QString& uso)
{
    return uso == QLatin1String("Comercial") && (op == QLatin1String("2") || op == QLatin1String("N"));
}

} // namespace nvx::sales
