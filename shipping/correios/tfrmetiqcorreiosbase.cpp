/*
 * Lays out and fills the Correios label, one or two across, for a print run. The constructor reads
 * recipients, sender and logo up front, then places the elements with monta. Text and symbol
 * elements hold closures: EtiquetaBeforePrint loads atual_ with the row about to print, and the
 * closures read it, the sender and the contract as the line is drawn. Cartao, Contrato and Sufixo
 * therefore have to be filled between construction and printing. At page 1 of a pass the symbols
 * of the whole run are queued for encoding, from row copies that leave the data set's cursor
 * alone.
 */
#include "shipping/correios/tfrmetiqcorreiosbase.h"

#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "platform/base/digitos.h"
#include "shipping/relatorioetiqueta.h"
#include "shipping/tfrmetiqdest.h"

#include <zint.h>

namespace nvx::correios {

using nvx::report::ReportContext;
using nvx::report::ReportElement;

namespace {

// In units of 1/96 inch: 371 x 559 is about 98.2 x 147.9 mm. Two columns of 391 take 782, about
// 206.9 mm, which just fits the 207 mm an A4 sheet has left after two margins of 1.5 mm.
constexpr qreal kLarguraUma = 371, kLarguraDuas = 391, kAltura = 559;

// Each name has to equal the row's SERVICO text, since monta compares them to choose the framed
// mark. MODIC has a mark of its own, and a service in neither case prints without one.
const QStringList kServicosComFigura{QStringLiteral("PAC"), QStringLiteral("SEDEX"), QStringLiteral("MINI")};

// Columns copied into pares_ and linhas_. A column that etiquetaDe reads has to be listed here: a
// missing one comes back as an empty string, so the two-across label and the symbols encoded ahead
// would lose it without an error.
const char* const kCampos[] = {"NPED", "NF", "PLP", "SERVICO", "CLIFORN", "ENTREGA", "ETIQUETA"};

// The rows two by two: the left label under the columns' names, the right one under
// the same names ending "_D", and "TEM_D" set when there is a right one.
void pares(nvx::db::DataSet& etiquetas, nvx::db::MemDataSet& saida)
{
    saida.close();
    saida.clearFields();
    // The structure is complete before createDataSet: seven plain names, the same seven ending
    // "_D", then the flag.
    for (const QString suf : {QString(), QStringLiteral("_D")})
        for (const char* c : kCampos)
            saida.addField(QString::fromLatin1(c) + suf, nvx::db::FieldType::String, 20);
    saida.addField(QStringLiteral("TEM_D"), nvx::db::FieldType::String, 1);
    saida.createDataSet();
    bool esquerda = true;
    for (etiquetas.first(); !etiquetas.eof(); etiquetas.next()) {
        // A left label opens a new row and a right one reopens the row just posted. Three labels
        // give two rows: 1 beside 2 with "S" in TEM_D, then 3 alone with TEM_D unset.
        if (esquerda)
            saida.append();
        else
            saida.edit();
        const QString suf = esquerda ? QString() : QStringLiteral("_D");
        for (const char* c : kCampos)
            saida[QString::fromLatin1(c) + suf].setValue(etiquetas.fieldByName(QString::fromLatin1(c)).asString());
        if (!esquerda)
            saida[QStringLiteral("TEM_D")].setValue(QStringLiteral("S"));
        saida.post();
        esquerda = !esquerda;
    }
    // The loop leaves etiquetas at its end and saida on its last pair, so both are rewound for
    // whoever reads them next.
    saida.first();
    etiquetas.first();
}

// Without a data set or without such a column the answer is an empty string, not a failure.
QString valorDaLinha(const ReportContext& ctx, const QString& nome)
{
    const db::Field* f = ctx.data ? ctx.data->findField(nome) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TFrmEtiqCorreiosBase::TFrmEtiqCorreiosBase(nvx::db::DataSet& etiquetas, bool duasColunas, QWidget* parent)
    : TFrmModRel(parent), duas_(duasColunas)
{
    setWindowTitle(QString::fromUtf8("Visualização do Relatório"));
    QR.title = QString::fromUtf8("Visualização do Relatório");
    const qreal largura = duas_ ? 210 : kLarguraUma * 25.4 / 96;
    const qreal comprimento = duas_ ? 297 : kAltura * 25.4 / 96;
    const QMarginsF margens = duas_ ? QMarginsF(1.5, 0, 1.5, 0) : QMarginsF();
    // The last argument is the height of one label, about 147.9 mm. Two of them take 295.8 mm, so
    // an A4 sheet of 297 mm has room for two lines, four labels in all.
    nvx::shipping::PaginaEtiqueta(*this, largura, comprimento, margens, kAltura * 25.4 / 96);
    // Every recipient of the run read before it, and every row kept for the
    // symbols encoded ahead.
    QList<QPair<QString, int>> parcelas;
    for (etiquetas.first(); !etiquetas.eof(); etiquetas.next()) {
        QHash<QString, QString>& linha = linhas_.emplace_back();
        for (const char* c : kCampos)
            linha.insert(QString::fromLatin1(c), etiquetas.fieldByName(QString::fromLatin1(c)).asString().trimmed());
        // Keyed as etiquetaDe looks the recipient up.
        parcelas << qMakePair(linha.value(QStringLiteral("CLIFORN")), linha.value(QStringLiteral("ENTREGA")).toInt());
    }
    etiquetas.first();
    // Answers are matched by position: lidos[i] has to belong to parcelas[i]. A customer and
    // address found on several rows is inserted again under the same key and leaves one entry.
    const QList<Destinatario> lidos = leDestinatarios(DM->connection(), parcelas);
    for (int i = 0; i < parcelas.size(); ++i)
        destinatarios_.insert(parcelas[i], lidos[i]);
    if (duas_) {
        pares(etiquetas, pares_);
        QR.setData(&pares_);
    } else {
        QR.setData(&etiquetas);
    }
    QR.onBeforePrint = [this](nvx::report::ReportBand& b, ReportElement* e, const ReportContext& ctx) {
        // A null element stands for the band itself, so the row is loaded once per line, ahead of
        // the elements that read it.
        if (!e && &b == DetailBand1)
            EtiquetaBeforePrint(ctx);
    };
    // The symbols of the whole run are encoded on worker threads while its pages
    // are drawn in order (the page count's pass starts them, drawing takes them).
    QR.onStartPage = [this, antes = QR.onStartPage](const ReportContext& ctx) {
        // The handler QR already had is captured in antes and runs first; this one adds to it
        // instead of replacing it.
        if (antes)
            antes(ctx);
        // Page 1 comes up in the counting pass and again in the drawing pass, so adiantaSimbolos
        // has to cope with being called twice.
        if (ctx.page == 1)
            adiantaSimbolos();
    };
    // Has to come before monta, which copies logo_ into the image element; a logo loaded later
    // would not reach the label.
    QRBeforePrint();
    monta(0);
    if (duas_)
        monta(1);
}

void TFrmEtiqCorreiosBase::QRBeforePrint()
{
    rem_ = leRemetente(DM->connection(), nvx::core::principal().vFilial);
    endereco_ = rem_.endereco + QStringLiteral(", ") + rem_.num;
    cidade_ = rem_.cidade + QStringLiteral(" - ") + rem_.estado;
    // The one-across label has no separate line for the district, so it goes in front of the city,
    // as in "Centro - Campinas - SP". Two across, monta prints it as RemBairro.
    if (!duas_)
        cidade_.prepend(rem_.bairro + QStringLiteral(" - "));
    cep_ = shipping::TFrmEtiqDest::FormataCep(rem_.cep);
    // The letterhead the base form read; a file that cannot be read leaves it empty.
    logo_ = Logo->image;
}

// Takes its columns from whatever le reads: the report's current row with the side's suffix, or a
// stored row of linhas_. Both ways have to give the same label, because the symbols encoded ahead
// are meant for the labels drawn later. An ENTREGA that is not a number counts as 0, and a
// recipient key not found gives a default Destinatario.
EtiquetaCorreios TFrmEtiqCorreiosBase::etiquetaDe(const std::function<QString(const char*)>& le)
{
    EtiquetaCorreios e;
    e.etiqueta = le("ETIQUETA");
    e.nf = le("NF");
    e.nped = le("NPED");
    e.plp = le("PLP");
    e.servico = le("SERVICO");
    e.modico = e.servico == QLatin1String("MODIC");
    e.cod = e.modico ? QStringLiteral("3") : QStringLiteral("0");
    // One query per service, however many labels use it; a service without a code is kept as empty
    // and not asked for again. The key leaves out the contract, so the cache is good for one
    // contract and adiantaSimbolos clears it when that changes.
    if (!codigos_.contains(e.servico))
        codigos_.insert(e.servico, DM->connection()
                                       .scalar(QStringLiteral("select codigo from serv_correios where contrato = ? "
                                                              "and servico = ?"),
                                               {Contrato, e.servico})
                                       .toString()
                                       .trimmed());
    e.codigoServico = codigos_.value(e.servico);
    e.destinatario = destinatarios_.value(qMakePair(le("CLIFORN"), le("ENTREGA").toInt()));
    return e;
}

void TFrmEtiqCorreiosBase::EtiquetaBeforePrint(const ReportContext& ctx)
{
    // Set before the loop, because presente(1) answers from direita_.
    direita_ = duas_ && valorDaLinha(ctx, QStringLiteral("TEM_D")) == QLatin1String("S");
    for (int lado = 0; lado < (duas_ ? 2 : 1); ++lado) {
        const QString suf = lado ? QStringLiteral("_D") : QString();
        // A side without a label gets an empty one, so nothing of the previous line stays in
        // atual_. With three labels, the second line has label 3 on the left and a blank, hidden
        // right side.
        atual_[lado] = presente(lado) ? etiquetaDe([&](const char* nome) {
            return valorDaLinha(ctx, QString::fromLatin1(nome) + suf);
        })
                                      : EtiquetaCorreios();
    }
}

void TFrmEtiqCorreiosBase::adiantaSimbolos()
{
    // The texts are made once for the card and contract set (the page count's pass
    // and the drawing's ask for the same), the service codes read again for them.
    const QString para = Cartao + QLatin1Char('\n') + Contrato;
    if (para != simbolosPara_ || simbolos_.isEmpty()) {
        codigos_.clear();
        simbolos_.clear();
        for (const QHash<QString, QString>& linha : std::as_const(linhas_)) {
            const EtiquetaCorreios e =
                etiquetaDe([&](const char* nome) { return linha.value(QString::fromLatin1(nome)); });
            // Three symbols per label, so 20 labels queue 60. Symbology and text match the three
            // barras elements in monta; a change to one place has to be made in the other, or the
            // symbols prepared here are not the ones drawn.
            simbolos_ << qMakePair(int(BARCODE_DATAMATRIX), textoDataMatrix(e, rem_, Cartao).toUtf8())
                      << qMakePair(int(BARCODE_CODE128B), e.etiqueta.toUtf8())
                      << qMakePair(int(BARCODE_CODE128), SoDigitos(e.destinatario.cep).toUtf8());
        }
        simbolosPara_ = para;
    }
    nvx::report::encodeSymbolsAhead(simbolos_);
}

QString TFrmEtiqCorreiosBase::DataMatrix(int lado) const
{
    return textoDataMatrix(atual_[lado], rem_, Cartao);
}

// Coordinates are the label's own, and the right side is shifted by 391. The box runs to 2 units
// short of the label's right edge and its height follows the type size: at x 20 and 8 points on
// the single label it is 371 - 20 - 2 = 349 wide and 8 x 96/72 x 1.35 = 14.4 high. valor and
// mostra are called at print time with the label then in atual_; without mostra, the text shows
// whenever its side has a label.
ReportElement& TFrmEtiqCorreiosBase::texto(int lado, const char* nome, qreal x, qreal y, qreal pontos, bool negrito,
                                           Texto valor, Condicao mostra)
{
    const qreal passo = lado * kLarguraDuas;
    const qreal largura = (duas_ ? kLarguraDuas : kLarguraUma) - x - 2;
    auto& e = nvx::shipping::TextoEtiqueta(
        *DetailBand1, QString::fromLatin1(nome) + (lado ? QStringLiteral("_D") : QString()),
        QRectF(x + passo, y, largura, pontos * 96.0 / 72.0 * 1.35), pontos, negrito,
        [this, lado, valor = std::move(valor)](const ReportContext&) -> QVariant { return valor(atual_[lado]); });
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    e.visibleWhen = [this, lado, mostra = std::move(mostra)](const ReportContext&) {
        return presente(lado) && (!mostra || mostra(atual_[lado]));
    };
    return e;
}

// Runs once per side, adding to the same detail band; the "_D" suffix keeps the names of the right
// side apart. The closures given to elements outlive this call, so they capture lado and their
// texts by value.
void TFrmEtiqCorreiosBase::monta(int lado)
{
    nvx::report::ReportBand& b = *DetailBand1;
    const qreal passo = lado * kLarguraDuas;
    const QString suf = lado ? QStringLiteral("_D") : QString();
    const auto fixo = [](const char* t) { return [s = QString::fromUtf8(t)](const EtiquetaCorreios&) -> QString { return s; }; };
    const Condicao modico = [](const EtiquetaCorreios& e) -> bool { return e.modico; };
    const Condicao naoModico = [](const EtiquetaCorreios& e) -> bool { return !e.modico; };
    const auto aqui = [&](qreal x, qreal y, qreal w, qreal h) { return QRectF(x + passo, y, w, h); };
    // The visibility rule of texto, for elements added straight to the band. The test of c comes
    // before its call because calling an empty std::function throws.
    const auto visivel = [this, lado](Condicao c) {
        return [this, lado, c = std::move(c)](const ReportContext&) { return presente(lado) && (!c || c(atual_[lado])); };
    };

    auto& logo = b.add(ReportElement::Kind::Image, QStringLiteral("Logo") + suf, aqui(20, 41, 120, 80));
    logo.center = true;
    logo.setImage(logo_);
    logo.visibleWhen = visivel({});

    const auto barras = [&](const char* nome, const QRectF& r, int simbologia, Texto valor) {
        auto& e = b.add(ReportElement::Kind::Barcode, QString::fromLatin1(nome) + suf, aqui(r.x(), r.y(), r.width(), r.height()));
        e.symbology = simbologia;
        e.value = [this, lado, valor = std::move(valor)](const ReportContext&) -> QVariant { return valor(atual_[lado]); };
        e.visibleWhen = visivel({});
    };
    // The label passed in is ignored in favour of DataMatrix(lado), which reads Cartao when the
    // symbol is drawn; while the form is being built Cartao is still empty.
    barras("DataMatrix", {153, 38, 100, 100}, BARCODE_DATAMATRIX,
           [this, lado](const EtiquetaCorreios&) -> QString { return DataMatrix(lado); });

    // The service marks, drawn for this program: the name in bold inside a frame.
    const auto marca = [&](const QString& nome, const QString& texto, const QRectF& r, qreal pontos, Condicao c) {
        auto& moldura = b.add(ReportElement::Kind::Rectangle, QStringLiteral("Img") + nome + suf, aqui(r.x(), r.y(), r.width(), r.height()));
        moldura.penWidth = 3;
        moldura.visibleWhen = visivel(c);
        auto& t = nvx::shipping::TextoEtiqueta(b, QStringLiteral("Txt") + nome + suf,
                                               aqui(r.x(), r.y(), r.width(), r.height()), pontos, true,
                                               [texto](const ReportContext&) -> QVariant { return texto; });
        t.alignment = Qt::AlignCenter;
        t.wordWrap = true;
        t.visibleWhen = visivel(c);
    };
    // The longer name gets smaller type to fit the same 76-unit frame: SEDEX, five letters, at 11
    // points, PAC and MINI at 16.
    for (const QString& s : kServicosComFigura)
        marca(s, s, QRectF(283, 44, 76, 76), s.size() > 4 ? 11 : 16,
              [s](const EtiquetaCorreios& e) -> bool { return e.servico == s; });
    marca(QStringLiteral("Modico"), QString::fromUtf8("Registro Módico"), QRectF(270, 38, 90, 90), 12, modico);

    // The "Registro Módico" marks, by layout and suffix.
    const bool duas = duas_;
    texto(lado, "LblModico", duas ? 289 : 311, 57, 6, false, fixo("MODICO"), modico);
    // This line and the next change together. Two across, or with a suffix, they show contract and
    // suffix, then the first ten characters of the sender's name. On the single label without a
    // suffix they show "Contrato:" and the number beneath it.
    texto(lado, "LblContratoModico", duas ? 278 : 311, 77, 6, false, [this, duas](const EtiquetaCorreios&) -> QString {
        return duas || !Sufixo.isEmpty() ? Contrato + QLatin1Char(' ') + Sufixo : QStringLiteral("Contrato:");
    }, modico);
    texto(lado, "LblFirmaModico", duas ? 281 : 311, 93, 6, false, [this, duas](const EtiquetaCorreios&) -> QString {
        return duas || !Sufixo.isEmpty() ? rem_.nome.left(10) : Contrato;
    }, modico);

    texto(lado, "LblNF", 20, 126, 8, false, fixo("Nota Fiscal:"));
    texto(lado, "NF", 90, 126, 8, false, [](const EtiquetaCorreios& e) -> QString { return e.nf; });
    texto(lado, "LblVolume", 290, 134, 8, false, fixo("Volume 1/1"),
          duas ? naoModico : Condicao());
    texto(lado, "LblPedido", 20, 143, 8, false, fixo("Pedido:"));
    texto(lado, "NPED", 66, 143, 8, false, [](const EtiquetaCorreios& e) -> QString { return e.nped; });
    texto(lado, "LblPLP", 20, 160, 8, false, fixo("PLP:"), naoModico);
    texto(lado, "PLP", 53, 160, 8, false, [](const EtiquetaCorreios& e) -> QString { return e.plp; }, naoModico);
    texto(lado, "LblContrato", 153, 160, 8, false,
          [this](const EtiquetaCorreios&) -> QString { return QStringLiteral("Contrato: ") + Contrato; }, naoModico);
    texto(lado, "ETIQUETA", 150, 189, 11, true, [](const EtiquetaCorreios& e) -> QString { return e.etiqueta; });

    barras("CodBarrasEtiqueta", {5, 207, 360, 72}, BARCODE_CODE128B,
           [](const EtiquetaCorreios& e) -> QString { return e.etiqueta; });

    texto(lado, "LblRecebedor", 18, 285, 8, false, fixo("Recebedor: ______________________________________"));
    texto(lado, "LblAssinatura", 18, 305, 8, false, fixo("Assinatura: _____________"));
    texto(lado, "LblDocumento", 191, 305, 8, false, fixo("Documento: _____________"));
    // Two across, the rule is 391 - 4 = 387 long, which leaves a gap between neighbouring labels;
    // on the single label it spans the full 371.
    auto& divisor = b.add(ReportElement::Kind::Line, QStringLiteral("Divisor1") + suf,
                          aqui(0, 328, duas_ ? kLarguraDuas - 4 : kLarguraUma, 0));
    divisor.visibleWhen = visivel({});
    texto(lado, "LblDestinatario", 1, 328, 9, true, fixo(" DESTINATÁRIO "));
    texto(lado, "LblVizinho", 191, 332, 7, false, fixo("Entrega no Vizinho Não Autorizada"), modico);

    const auto dest = [](QString Destinatario::*c) {
        return [c](const EtiquetaCorreios& e) -> QString { return e.destinatario.*c; };
    };
    texto(lado, "DestNome", 18, 346, 8, false, dest(&Destinatario::nome));
    texto(lado, "DestEndereco", 18, 362, 8, false, [](const EtiquetaCorreios& e) -> QString {
        return e.destinatario.endereco + QStringLiteral(", ") + e.destinatario.num;
    });
    texto(lado, "DestComplemento", 18, 377, 8, false, dest(&Destinatario::complemento));
    texto(lado, "DestBairro", 18, 392, 8, false, dest(&Destinatario::bairro));
    texto(lado, "DestCep", 18, 408, 8, true, [](const EtiquetaCorreios& e) -> QString { return shipping::TFrmEtiqDest::FormataCep(e.destinatario.cep); });
    texto(lado, "DestCidade", 89, 408, 8, false, [](const EtiquetaCorreios& e) -> QString {
        return e.destinatario.cidade + QStringLiteral(" - ") + e.destinatario.estado;
    });
    // Encodes the SoDigitos form of the postal code, as adiantaSimbolos does, and not the
    // formatted one printed above it.
    barras("CodBarrasCep", {18, 427, 135, 60}, BARCODE_CODE128,
           [](const EtiquetaCorreios& e) -> QString { return SoDigitos(e.destinatario.cep); });

    // The single label sets these two lines higher, at 425 and 439, to leave room for the warnings
    // at 458 and 474 that the two-across layout does without.
    texto(lado, "LblFechamento", 221, duas ? 442 : 425, 7, false, fixo("Fechamento autorizado"), modico);
    texto(lado, "LblAberto", 200, duas ? 459 : 439, 7, false, fixo("Pode ser aberto pelos Correios"), modico);
    if (!duas) {
        texto(lado, "LblFragil", 212, 458, 8, true, fixo("FRÁGIL: CONTÉM LIVROS!"));
        texto(lado, "LblDobrar", 196, 474, 8, true, fixo("NÃO DOBRAR, NÃO AMASSAR."));
    }
    auto& divisor2 = b.add(ReportElement::Kind::Line, QStringLiteral("Divisor2") + suf,
                           aqui(0, 491, duas_ ? kLarguraDuas - 4 : kLarguraUma, 0));
    divisor2.visibleWhen = visivel({});
    texto(lado, "LblRemetente", 8, 493, 8, true, fixo("Remetente:"));
    // Two across, the name shares the line of "Remetente:", which frees a line for the district at
    // 525.
    texto(lado, "RemNome", duas ? 88 : 8, duas ? 493 : 507, 8, false, [this](const EtiquetaCorreios&) -> QString { return rem_.nome; });
    texto(lado, "RemEndereco", 8, duas ? 509 : 523, 8, false, [this](const EtiquetaCorreios&) -> QString { return endereco_; });
    if (duas)
        texto(lado, "RemBairro", 8, 525, 8, false, [this](const EtiquetaCorreios&) -> QString { return rem_.bairro; });
    // The lowest line: it starts at 540 and is 14.4 high, so it ends at 554.4, inside the label's
    // 559. There is no room for another line below it.
    texto(lado, "RemCep", 8, 540, 8, false, [this](const EtiquetaCorreios&) -> QString { return cep_; });
    texto(lado, "RemCidade", 80, 540, 8, false, [this](const EtiquetaCorreios&) -> QString { return cidade_; });
}

} // namespace nvx::correios
