#include "core/relatorios/tfrmrelpedido.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::core {

using nvx::report::BandKind;
using nvx::report::ReportBand;
using nvx::report::ReportContext;
using nvx::report::ReportElement;

namespace {

constexpr qreal AlturaLinha = 18;

// A null DM, a closed or empty CF or an unknown field gives an invalid QVariant instead of an
// error.
QVariant campoCF(const char* nome)
{
    if (!DM || !DM->CF.active() || DM->CF.isEmpty())
        return {};
    nvx::db::Field* f = DM->CF.findField(QString::fromLatin1(nome));
    return f ? QVariant(f->asString()) : QVariant();
}

} // namespace

TFrmRelPedido::TFrmRelPedido(db::DataSet& itens, const QString& caption, bool paisagem, Bloco bloco,
                             qreal alturaTitulo, QWidget* parent)
    : TFrmModRel(parent), itens_(itens)
{
    setWindowTitle(caption);
    QR.title = caption;
    // Has to come before largura is worked out, since the texts on the right take their position
    // from it.
    if (paisagem)
        QR.pageSize = QSizeF(1123, 794);
    QR.setData(&itens);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();

    // aoComecar goes first and on page 1 only, so the sums are reset once per run and not on later
    // pages. posicionaNotas_ goes last because it replaces the band height set just above it with
    // one that includes the notes.
    QR.onStartPage = [this](const ReportContext& ctx) {
        if (ctx.page == 1 && aoComecar)
            aoComecar();
        const qreal altura = alturaResumo();
        for (ReportElement* e : linha2_)
            e->visible = altura > 24;
        QRBand1->height = altura;
        if (posicionaNotas_)
            posicionaNotas_();
    };
    DetailBand1->beforePrint = [this](ReportBand&, const ReportContext&) {
        if (antesDoItem)
            antesDoItem();
        return true;
    };

    ReportBand& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), alturaTitulo);
    // The band stays empty but exists, for the derived report to find and fill.
    if (bloco == Bloco::Nenhum)
        return;
    // The reference to t is used only while the constructor runs; v is copied into the stored
    // lambda, which lives on after it.
    const auto texto = [&t](const char* nome, const QRectF& r, std::function<QVariant()> v) -> ReportElement& {
        return t.addText(QString::fromLatin1(nome), r, [v](const ReportContext&) { return v(); });
    };
    const auto rotulo = [&t](const char* nome, const QRectF& r, const QString& s) -> ReportElement& {
        auto& e = t.addLabel(QString::fromLatin1(nome), r, s);
        e.font.setBold(true);
        return e;
    };
    rotulo("LblNome", {0, 8, 70, AlturaLinha}, QStringLiteral("Nome:"));
    texto("CODIGO", {72, 8, 60, AlturaLinha}, [] { return campoCF("CODIGO"); });
    texto("NOME", {134, 8, 330, AlturaLinha}, [] { return campoCF("NOME"); });
    texto("CGC", {134, 28, 200, AlturaLinha}, [] { return campoCF("CGC"); });
    rotulo("LblEndereco", {0, 48, 70, AlturaLinha}, QString::fromUtf8("Endereço:"));
    texto("ENDERECO", {72, 48, 460, AlturaLinha}, [this] { return ENDERECO; }).wordWrap = true;
    rotulo("LblContato", {0, 88, 70, AlturaLinha}, QStringLiteral("Contato:"));
    texto("CONTATO", {72, 88, 190, AlturaLinha}, [] { return campoCF("CONTATO"); });
    rotulo("LblTel", {266, 88, 30, AlturaLinha}, QStringLiteral("Tel:"));
    texto("tel", {298, 88, 110, AlturaLinha}, [] { return campoCF("TEL"); });
    rotulo("LblFax", {412, 88, 30, AlturaLinha}, QStringLiteral("Fax:"));
    texto("fax", {444, 88, 110, AlturaLinha}, [] { return campoCF("FAX"); });
    if (bloco == Bloco::ParteEntrega) {
        texto("TitEntrega", {0, 112, 70, AlturaLinha}, [this] { return TitEntrega; }).font.setBold(true);
        texto("LblEntrega", {72, 112, 460, 40}, [this] { return LblEntrega; }).wordWrap = true;
    }
    auto& tit = texto("titulo", {largura - 250, 8, 250, 22}, [this] { return titulo; });
    tit.font.setBold(true);
    tit.font.setPixelSize(15);
    tit.alignment = Qt::AlignRight | Qt::AlignVCenter;
    texto("DtEmissao", {largura - 250, 32, 250, AlturaLinha}, [this] { return DtEmissao; }).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    texto("NF", {largura - 250, 52, 250, AlturaLinha}, [this] { return NF; }).alignment = Qt::AlignRight | Qt::AlignVCenter;
}

qreal TFrmRelPedido::alturaResumo() const
{
    return duasLinhas_ && Toutros != QLatin1String("0") ? 45 : 24;
}

// Each column starts 4 after the end of the last: widths 50, 60 and 380 start at 0, 54 and 118.
// proximaColuna_ is kept between calls, so a second call goes on to the right.
void TFrmRelPedido::colunas(std::initializer_list<Coluna> lista)
{
    for (const Coluna& c : lista) {
        // A column with a null titulo must bring a cabecalho, as calling an empty std::function
        // throws.
        const QString nome = c.titulo ? QString::fromUtf8(c.titulo) : QStringLiteral("Editora");
        auto& cab = c.titulo ? ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + nome,
                                                           {proximaColuna_, 2, c.largura, AlturaLinha}, nome)
                             : ColumnHeaderBand1->addText(QStringLiteral("Tit") + nome,
                                                          {proximaColuna_, 2, c.largura, AlturaLinha},
                                                          [v = c.cabecalho](const ReportContext&) { return v(); });
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(QStringLiteral("Col") + nome, {proximaColuna_, 2, c.largura, AlturaLinha},
                                         [v = c.valor](const ReportContext&) { return v(); });
        det.font.setPixelSize(11);
        if (c.direita) {
            cab.alignment = Qt::AlignRight | Qt::AlignVCenter;
            det.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        proximaColuna_ += c.largura + 4;
    }
}

void TFrmRelPedido::resumo(int linha, qreal x, qreal largura, std::function<QVariant()> valor, bool direita)
{
    auto& e = QRBand1->addText(QStringLiteral("Resumo%1_%2").arg(linha).arg(int(x)),
                               {x, linha == 1 ? 3.0 : 24.0, largura, AlturaLinha},
                               [valor](const ReportContext&) { return valor(); });
    e.font.setBold(true);
    if (direita)
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (linha == 2)
        linha2_.push_back(&e);
}

void TFrmRelPedido::resumo(int linha, qreal x, qreal largura, const QString& rotulo)
{
    resumo(linha, x, largura, [rotulo] { return QVariant(rotulo); });
}

void TFrmRelPedido::resumoPedido(bool comBruto, const QString& rotuloQtde, qreal xQtde, const QString& rotuloProdutos,
                                 qreal xProdutos, std::function<QVariant()> qtde, std::function<QVariant()> produtos)
{
    if (comBruto) {
        resumo(1, 0, 80, QStringLiteral("Total Bruto:"));
        resumo(1, 82, 90, [this] { return QVariant(Tbruto); }, true);
    }
    resumo(1, xQtde, 80, rotuloQtde);
    resumo(1, xQtde + 82, 60, std::move(qtde), true);
    resumo(1, xProdutos - 160, 130, rotuloProdutos);
    resumo(1, xProdutos, 110, std::move(produtos), true);
    resumo(2, 0, 90, QStringLiteral("Frete/Outros:"));
    resumo(2, 82, 90, [this] { return QVariant(Toutros); }, true);
    resumo(2, xProdutos - 160, 130, QStringLiteral("Total do Pedido:"));
    resumo(2, xProdutos, 110, [this] { return QVariant(TNF); }, true);
}

void TFrmRelPedido::notas(bool duasLinhas, const QString& aviso)
{
    duasLinhas_ = duasLinhas;
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The tops 48 and 68 are only starting values; posicionaNotas_ replaces them at each page
    // start.
    auto& titulo = QRBand1->addLabel(QStringLiteral("LblObs"), {0, 48, 120, AlturaLinha}, QString::fromUtf8("Observações:"));
    titulo.font.setBold(true);
    auto& memo = QRBand1->addText(QStringLiteral("Memo"), {0, 68, largura, AlturaLinha},
                                  [this](const ReportContext&) { return Memo.join(QLatin1Char('\n')); });
    memo.wordWrap = true;
    memo.stretch = true;
    ReportElement* avisoEl = nullptr;
    if (!aviso.isEmpty()) {
        avisoEl = &QRBand1->addLabel(QStringLiteral("LblAviso"), {0, 68, largura, AlturaLinha}, aviso);
        avisoEl->font.setBold(true);
    }
    // The notes follow the summary lines that print: one line without charges.
    posicionaNotas_ = [this, &titulo, &memo, avisoEl] {
        // With altura 45 the heading goes to 47, the fixed line to 67, the notes to 87 and the
        // band height to 107. Without the fixed line the notes take 67 and the height is 87.
        const qreal altura = alturaResumo();
        titulo.rect.moveTop(altura + 2);
        qreal topo = altura + 22;
        if (avisoEl) {
            avisoEl->rect.moveTop(topo);
            topo += AlturaLinha + 2;
        }
        memo.rect.moveTop(topo);
        QRBand1->height = topo + AlturaLinha + 2;
    };
}

// The lambda looks the field up at each call, so it follows the current row, and the dataset must
// outlive the form. padrao is held as a bare pointer: pass a string literal, not a temporary
// buffer.
std::function<QVariant()> TFrmRelPedido::campo(const char* nome, const char* padrao) const
{
    const QString n = QString::fromLatin1(nome);
    db::DataSet* ds = &itens_;
    if (!padrao)
        return [ds, n] { return QVariant((*ds)[n].asString()); };
    return [ds, n, padrao] { return QVariant(Bib::FormataNumero(padrao, (*ds)[n].asFloat())); };
}

QString TFrmRelPedido::mascara(const char* padrao, double valor)
{
    return Bib::FormataNumero(padrao, valor);
}

} // namespace nvx::core
