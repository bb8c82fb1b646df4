/*
 * Chooses how invoices are grouped and labelled, and hands that pair of functions to the shared
 * list layout, which calls them for its rows while being built. The kind "V" groups by state, "T"
 * by CFOP and nature, and other kinds by CFOP alone.
 */
#include "fiscal_export/reports/tfrmrelnfvd.h"
#include "fiscal_export/reports/relatoriofiscal.h"

namespace nvx::fiscal_export::reports {

namespace {

TFrmRelNotas::Grupo grupoNFVd(const QString& tipoRel, const std::function<QString(const QString&)>& nomeEstado)
{
    if (tipoRel == QLatin1String("V"))
        return {[](const LinhaRelFisc& l) -> QString { return l.uf; },
                [nomeEstado](const LinhaRelFisc& l) -> QString {
                    // Without a lookup function, or when it finds no name, the label is just the
                    // state code.
                    const QString nome = nomeEstado ? nomeEstado(l.uf) : QString();
                    return nome.isEmpty() ? l.uf : l.uf + QStringLiteral(" - ") + nome;
                }};
    const bool comNatureza = tipoRel == QLatin1String("T");
    // With "T", two natures under one CFOP form two groups; otherwise they share one, labelled
    // from its first row.
    return {[comNatureza](const LinhaRelFisc& l) -> QString {
                return comNatureza ? l.codfiscal + QLatin1Char('|') + l.natop : l.codfiscal;
            },
            [](const LinhaRelFisc& l) -> QString {
                if (l.codfiscal == QLatin1String("6110"))
                    return QStringLiteral("VENDA ZONA FRANCA DE MANAUS");
                return l.natop + SufixoRegiao(l.codfiscal);
            }};
}

} // namespace

TFrmRelNFVd::TFrmRelNFVd(const std::vector<LinhaRelFisc>& linhas, const QString& tipoRel,
                         const std::function<QString(const QString&)>& nomeEstado, QWidget* parent)
    : TFrmRelNotas(linhas, false, "Valor Produtos", grupoNFVd(tipoRel, nomeEstado), parent)
{
    setObjectName(QStringLiteral("FrmRelNFVd"));
}

} // namespace nvx::fiscal_export::reports
