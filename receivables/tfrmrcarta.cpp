/*
 * Lays out collection letters, one per customer, as separate runs of a single report. The
 * constructor builds the bands once and binds the report to letra_, an in-memory copy of the
 * structure of carta_. Prepara then loads one customer's rows at a time into letra_ and runs the
 * report on them, gathering the letters in the same prepared output. carta_ is held by reference,
 * so the caller's data set must outlive the form, and its rows must come grouped by customer.
 */
#include "receivables/tfrmrcarta.h"
#include "platform/db/field.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"
#include "receivables/cartacobranca.h"

namespace nvx::receivables {

using report::BandKind;
using report::ReportContext;

namespace {

report::ReportElement::ValueFn campoCarta(const char* nome)
{
    // The name is copied into the function because it is evaluated later, row by row, while the
    // report is being prepared.
    const QString n = QString::fromLatin1(nome);
    return [n](const ReportContext& c) { return QVariant(c.data->fieldByName(n).asString().trimmed()); };
}

} // namespace

QString TFrmRCarta::CepCidUF(const QString& cep, const QString& cidade, const QString& estado)
{
    // The separators are fixed, one space before the city and two before the state, and remain
    // even when a part is blank.
    return cep.trimmed() + QLatin1Char(' ') + cidade.trimmed() + QStringLiteral("  ") + estado.trimmed();
}

TFrmRCarta::TFrmRCarta(db::DataSet& carta, const TextosCarta& textos, QWidget* parent) : TFrmModRel(parent), carta_(carta)
{
    setObjectName(QStringLiteral("FrmRCarta"));
    setWindowTitle(textos.titulo);
    QR.title = textos.titulo;
    // letra_ gets the same fields as carta_, which lets Prepara copy rows by name and the bands
    // read whatever field they need.
    for (int i = 0; i < carta_.fieldCount(); ++i) {
        const db::Field& f = carta_.field(i);
        letra_.addField(f.name(), f.type(), f.size());
    }
    letra_.createDataSet();
    QR.setData(&letra_);

    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 64);
    t.addLabel(QStringLiteral("DtCarta"), {0, 2, 718, 18}, textos.dtCarta).alignment = Qt::AlignRight | Qt::AlignVCenter;
    t.addLabel(QStringLiteral("Contato"), {0, 22, 718, 18}, textos.contato);
    t.addLabel(QStringLiteral("Email"), {0, 42, 718, 18}, textos.email);

    auto& g = QR.addGroup(QStringLiteral("cliforn"), 236, 150);
    auto& h = *g.header;
    h.addText(QStringLiteral("Nome"), {0, 4, 718, 18}, campoCarta("nome")).font.setBold(true);
    h.addText(QStringLiteral("Endereco"), {0, 22, 718, 18}, [](const ReportContext& c) {
        QString e = c.data->fieldByName(QStringLiteral("endereco")).asString().trimmed();
        // Blank parts are skipped together with their comma: street "Rua A", number "10" and no
        // complement give "Rua A, 10". With no street the line starts at the number, without a
        // leading comma.
        for (const char* parte : {"num", "complemento"}) {
            const QString p = c.data->fieldByName(QLatin1String(parte)).asString().trimmed();
            if (!p.isEmpty())
                e += (e.isEmpty() ? QString() : QStringLiteral(", ")) + p;
        }
        return QVariant(e);
    });
    h.addText(QStringLiteral("Bairro"), {0, 40, 718, 18}, campoCarta("bairro"));
    h.addText(QStringLiteral("CepCidUF"), {0, 58, 718, 18}, [](const ReportContext& c) {
        const auto f = [&c](const char* n) { return c.data->fieldByName(QLatin1String(n)).asString(); };
        return QVariant(CepCidUF(f("cep"), f("cidade"), f("estado")));
    });
    auto& ac = h.addText(QStringLiteral("AC"), {0, 76, 718, 18}, [](const ReportContext& c) {
        return QVariant(QStringLiteral("A/C: ") + c.data->fieldByName(QStringLiteral("contato")).asString().trimmed());
    });
    // The line is hidden when there is no contact, so "A/C: " is not printed alone.
    ac.visibleWhen = [](const ReportContext& c) {
        return !c.data->fieldByName(QStringLiteral("contato")).asString().trimmed().isEmpty();
    };
    int y = 110;
    for (const char* linha : {"Prezado Cliente,",
                              "Informamos que, até a presente data, nosso sistema não está acusando o recebimento",
                              "dos valores abaixo relacionados. Caso o pagamento tenha sido efetuado, favor enviar email",
                              "com o(s) respectivo(s) comprovante(s)."}) {
        h.addLabel(QStringLiteral("Texto%1").arg(y), {0, qreal(y), 718, 18}, QString::fromUtf8(linha));
        y += linha[0] == 'P' ? 28 : 18;
    }
    // The column titles land at 206 and end at 224, within the header height of 236. A longer text
    // needs a taller header.
    y += 14;
    // These positions and widths repeat those of the detail fields below; change both together or
    // titles and values drift apart.
    for (auto [nome, texto, x, w] : {std::tuple{"LblDocumento", "Documento", 40, 160}, std::tuple{"LblVencimento", "Vencimento", 220, 100},
                                     std::tuple{"LblValor", "Valor do Título", 340, 120}}) {
        auto& l = h.addLabel(QLatin1String(nome), {qreal(x), qreal(y), qreal(w), 18}, QString::fromUtf8(texto));
        l.font.setBold(true);
        if (x == 340)
            l.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    auto& d = *DetailBand1;
    d.height = 18;
    d.addText(QStringLiteral("Documento"), {40, 0, 160, 18}, [](const ReportContext& c) {
        const auto& ds = *c.data;
        return QVariant(DocumentoCarta(ds.fieldByName(QStringLiteral("ndocto")).asString(), ds.fieldByName(QStringLiteral("NF")).asInteger(),
                                       ds.fieldByName(QStringLiteral("NPED")).asInteger(), ds.fieldByName(QStringLiteral("compl")).asString()));
    });
    d.addText(QStringLiteral("dtpgto"), {220, 0, 100, 18}, [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtpgto")).asDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    auto& v = d.addText(QStringLiteral("vlpgto"), {340, 0, 120, 18}, report::Report::field(QStringLiteral("vlpgto")));
    v.decimals = 2;
    v.alignment = Qt::AlignRight | Qt::AlignVCenter;

    auto& r = *g.footer;
    r.addLabel(QStringLiteral("LblTotal"), {220, 6, 110, 18}, QStringLiteral("Total em aberto:")).font.setBold(true);
    // Level 0 ties the sum to the customer group, so each letter shows its own total.
    auto& total = r.addText(QStringLiteral("Total"), {340, 6, 120, 18}, QR.totalValue(QR.addTotal(QStringLiteral("vlpgto"), 0)));
    total.decimals = 2;
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
    total.font.setBold(true);
    // Same scheme as the header text: the lines fall at 40, 58 and 92, the 'f' line leaving the
    // wider gap before the farewell. y ends at 110, so the company name sits at 120 and fits the
    // footer height of 150.
    y = 40;
    for (const char* linha : {"Para maiores esclarecimentos, solicitamos entrar em contato com nosso departamento", "financeiro.",
                              "Atenciosamente,"}) {
        r.addLabel(QStringLiteral("Fecho%1").arg(y), {0, qreal(y), 718, 18}, QString::fromUtf8(linha));
        y += linha[0] == 'f' ? 34 : 18;
    }
    r.addLabel(QStringLiteral("Empresa"), {0, qreal(y + 10), 718, 18}, textos.empresa).font.setBold(true);
}

bool TFrmRCarta::Prepara()
{
    // Drops the letters of an earlier call, so calling this twice does not repeat them.
    QR.clearPrepared();
    // Each customer is a run of its own: its letter starts on a new page.
    std::vector<std::pair<db::Field*, db::Field*>> campos;
    // Source and target fields are paired once by name, which saves looking them up for every row.
    for (int i = 0; i < letra_.fieldCount(); ++i)
        campos.emplace_back(&letra_.field(i), &carta_.fieldByName(letra_.field(i).name()));
    bool algum = false;
    carta_.first();
    // There is no next() at this level: the inner loop advances carta_ and stops on the first row
    // of the next customer. A customer whose rows are not consecutive would get more than one
    // letter.
    while (!carta_.eof()) {
        const QString cliente = carta_.fieldByName(QStringLiteral("cliforn")).asString();
        letra_.emptyDataSet();
        for (; !carta_.eof() && carta_.fieldByName(QStringLiteral("cliforn")).asString() == cliente; carta_.next()) {
            letra_.append();
            for (auto& [para, de] : campos)
                para->setValue(de->value());
            letra_.post();
        }
        letra_.first();
        // The argument is false until a run has succeeded and true afterwards, telling prepare
        // whether there are earlier letters to add to. The call stands to the left of || because
        // otherwise it would be skipped once algum is true, and just the first letter would be
        // laid out.
        algum = QR.prepare(algum) || algum;
    }
    carta_.first();
    return algum;
}

} // namespace nvx::receivables
