/*
 * Prints a quote in landscape and can write it to a PDF file. Product texts come from a map read
 * once as the run starts; before each row antesDoItem copies that row's product into atual_, which
 * the title, author and publisher cells read. PdfDoOrcamento does the whole job without a screen:
 * it fills the labels of a temporary form from the data module's current records, then exports it.
 */
#include "core/relatorios/tfrmrorc.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"

#include <QDir>
#include <QFileInfo>

namespace nvx::core {

TFrmROrc::TFrmROrc(QWidget* parent)
    : TFrmRelPedido(DM->AuxPed, QString::fromUtf8("Orçamento"), true, Bloco::ParteEntrega, 177, parent)
{
    setObjectName(QStringLiteral("FrmROrc"));
    aoComecar = [this] {
        produtos_ = Bib::ProdutosDosItens(itens_);
        qtde_ = valor_ = 0;
    };
    antesDoItem = [this] {
        // A code missing from the map gives a default ProdutoItem, so the row does not inherit the
        // previous product's texts.
        atual_ = produtos_.value(itens_[QStringLiteral("NBOOK")].asString());
        qtde_ += itens_[QStringLiteral("QTDE")].asFloat();
        valor_ += itens_[QStringLiteral("VALOR")].asFloat();
    };
    // Title, edition with " Ed" and year, one space apart.
    const auto titulo = [this] {
        // Inside this constructor titulo is the column lambda and hides the member of that name,
        // which holds the report's caption.
        QString t = atual_.title;
        if (!atual_.edition.trimmed().isEmpty())
            t += QLatin1Char(' ') + atual_.edition.trimmed() + QStringLiteral(" Ed");
        if (!atual_.ano.trimmed().isEmpty())
            t += QLatin1Char(' ') + atual_.ano.trimmed();
        return QVariant(t);
    };
    // A blank or spaces-only autor falls back to author.
    const auto autor = [this] { return QVariant(atual_.autor.trimmed().isEmpty() ? atual_.author : atual_.autor); };
    const auto editora = [this] { return QVariant(atual_.editora); };
    colunas({{"ISBN", 100, campo("ISBN")},
             {"Título", 320, titulo},
             {"Autor", 200, autor},
             {"Editora", 150, editora},
             {"Qtde", 50, campo("QTDE", "##,##0"), true},
             {"Pr Unit", 70, campo("PRLISTA", "###,##0.00"), true},
             {"Desc%", 45, campo("DESCONTO", "##0.0"), true},
             {"Valor", 80, campo("VALOR", "###,##0.00"), true}});
    resumoPedido(true, QStringLiteral("Qtde:"), 420, QStringLiteral("Total Produtos :"), 935,
                 [this] { return QVariant(mascara("##,##0", qtde_)); },
                 [this] { return QVariant(mascara("###,##0.00", valor_)); });
    notas(true);
}

bool TFrmROrc::CriaPDF(const QString& NomeArq)
{
    // mkpath creates missing parent folders too and succeeds when the folder is already there, so
    // repeated exports need no check.
    QDir().mkpath(QFileInfo(NomeArq).absolutePath());
    return QR.exportPdf(NomeArq);
}

// AuxCtr and CF must already stand on the quote and its customer, and AuxPed must hold its items.
// The labels are all set before CriaPDF, because the export is what reads them.
bool TFrmROrc::PdfDoOrcamento(const QString& NomeArq)
{
    db::DataSet& c = DM->AuxCtr;
    TFrmROrc r;
    r.titulo = QString::fromUtf8("Orçamento Nº: ") + c[QStringLiteral("NPED")].asString();
    // Clears the default "nf", which would otherwise print in the title block.
    r.NF.clear();
    r.DtEmissao = c[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                  c[QStringLiteral("HORA")].asString();
    if (DM->CF.active() && !DM->CF.isEmpty())
        r.ENDERECO = DM->CF[QStringLiteral("ENDERECO")].asString() + QLatin1Char(' ') + DM->CF[QStringLiteral("NUM")].asString() +
                     QLatin1Char(' ') + DM->CF[QStringLiteral("BAIRRO")].asString() + QStringLiteral(" - ") +
                     DM->CF[QStringLiteral("CIDADE")].asString() + QLatin1Char('/') + DM->CF[QStringLiteral("ESTADO")].asString();
    r.Memo = c[QStringLiteral("OBS")].asString().split(QLatin1Char('\n'));
    r.Tbruto = mascara("###,##0.00", c[QStringLiteral("TOTALLISTA")].asFloat());
    r.TNF = mascara("###,##0.00", c[QStringLiteral("VLPED")].asFloat());
    const double outros = c[QStringLiteral("VLFRETE")].asFloat();
    if (outros > 0)
        r.Toutros = mascara("###,##0.00", outros);
    return r.CriaPDF(NomeArq);
}

QString TFrmROrc::ArquivoPDF(int numero)
{
    // For 123 the path ends in "ORC/ORC123.PDF". Nothing is put between Dirdados and "ORC/", so
    // Dirdados has to end with its own separator.
    return principal().Dirdados + QStringLiteral("ORC/ORC") + QString::number(numero) + QStringLiteral(".PDF");
}

} // namespace nvx::core
