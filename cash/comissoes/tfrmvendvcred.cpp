/*
 * Runs the billing sales reports: the detailed or monthly one for a salesperson, and the summary
 * by salesperson. Each BtnVisClick reads the dates, copies the query's lines into an in-memory
 * data set, builds the summary text while adding up, and hands a report form to SaidaRelatorio.
 * TFrmRVendas supplies the common titles and totals line, and its subclasses add the columns. All
 * reports use the field layout made by criaCampos, so a field name there has to match the columns
 * and both loading loops.
 */
#include "cash/comissoes/tfrmvendvcred.h"
#include "cash/comissoes/comissoes.h"
#include "cash/cupomcaixa.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/report/reportcontext.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash::comissoes {

using nvx::core::DM;
using nvx::u8;
using db::FieldType;
using nvx::report::ReportContext;

namespace {

// The monthly and the per-salesperson report differ only in the first column, so the caller gives
// its heading and field: MESANO or VENDEDOR.
std::vector<ColunaLista> colunasSinteticas(db::DataSet* ds, const char* primeira, const char* campo)
{
    return {{primeira, 0, 250, TextoDoCampo(ds, campo)},
            {"Qtde de Pedidos", 254, 100, TextoDoCampo(ds, "PED"), true},
            {"Qtde Itens", 358, 90, TextoDoCampo(ds, "ITENS"), true},
            {"Valor", 452, 110, ValorDoCampo(ds, "VALOR"), true},
            {"Comissão", 566, 110, ValorDoCampo(ds, "COMISSAO"), true}};
}

// One layout serves the three reports; a loader leaves the fields it does not use unset. Only
// strings get a size.
void criaCampos(db::MemDataSet& m)
{
    for (const auto& [nome, tipo] : {std::pair{"NPED", FieldType::Integer}, {"DT_DOCTO", FieldType::Date},
                                     {"NOME", FieldType::String}, {"MESANO", FieldType::String},
                                     {"VENDEDOR", FieldType::String}, {"PED", FieldType::Integer},
                                     {"ITENS", FieldType::Integer}, {"VALOR", FieldType::Float},
                                     {"COMISSAO", FieldType::Float}})
        m.addField(QString::fromLatin1(nome), tipo, tipo == FieldType::String ? 70 : 0);
    m.createDataSet();
}

QString numero(double n)
{
    return Bib::FormataNumero("###,##0", n);
}

// Fills `m` from the monthly or summary lines; the totals line in `resumo`.
void carregaSinteticas(db::MemDataSet& m, const QList<LinhaSintetica>& l, QString& resumo)
{
    int pedidos = 0;
    double itens = 0;
    Currency valor, comissao;
    for (const LinhaSintetica& s : l) {
        m.append();
        // Month 3 of 2024 becomes "03/2024". Both this and VENDEDOR are filled on each row, and
        // the report's first column decides which one prints.
        m[QStringLiteral("MESANO")] = QStringLiteral("%1/%2").arg(s.mes, 2, 10, QLatin1Char('0')).arg(s.ano);
        m[QStringLiteral("VENDEDOR")] = s.vendedor + QStringLiteral(" - ") + s.nomeVendedor;
        m[QStringLiteral("PED")] = s.pedidos;
        m[QStringLiteral("ITENS")] = int(s.itens);
        m[QStringLiteral("VALOR")] = s.valor.toDouble();
        m[QStringLiteral("COMISSAO")] = s.comissao.toDouble();
        m.post();
        pedidos += s.pedidos;
        itens += s.itens;
        valor += s.valor;
        comissao += s.comissao;
    }
    m.first();
    // The figures follow the order of the columns: orders, items, value, commission. With 12
    // orders and 340 items the text starts "Total 12 340", followed by the two amounts.
    resumo = QStringLiteral("Total ") + numero(pedidos) + QLatin1Char(' ') + numero(itens) + QLatin1Char(' ') +
             Valor(valor.toDouble()) + QLatin1Char(' ') + Valor(comissao.toDouble());
}

} // namespace

// The three text members are read when the report prints, so callers fill QRPeriodo, QRVendedor
// and Resumo after construction. Subclasses add their columns in their own constructors, once this
// one has bound the data set.
TFrmRVendas::TFrmRVendas(const char* nome, const char* titulo, db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QString::fromLatin1(nome));
    tit = u8(titulo);
    QR.setData(&linhas);
    TitulosLista(*this, &tit, &QRPeriodo);
    // The printable width between the margins; the salesperson line is centred over it and the
    // summary aligned to its right edge.
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // Placed at the title band's current bottom, so it has to come after TitulosLista. The band
    // then grows by 20 for this 18-high line, leaving a gap of 2.
    auto& v = TitleBand1->addText(QStringLiteral("QRVendedor"), {0, TitleBand1->height, largura, 18},
                                  [this](const ReportContext&) { return QVariant(QRVendedor); });
    TitleBand1->height += 20;
    v.alignment = Qt::AlignCenter;
    auto& r = QRBand1->addText(QStringLiteral("QRResumo"), {0, 3, largura, 18},
                               [this](const ReportContext&) { return QVariant(Resumo); });
    r.font.setBold(true);
    r.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

TFrmRVendVCred::TFrmRVendVCred(db::DataSet& vendas, QWidget* parent)
    : TFrmRVendas("FrmRVendVCred", "Relatório de vendas analítico", vendas, parent)
{
    db::DataSet* ds = &vendas;
    ColunasLista(*this, *DetailBand1,
                 {{"Nº Pedido", 0, 70, TextoDoCampo(ds, "NPED")},
                  {"Data Docto", 74, 80, DataDoCampo(ds, "DT_DOCTO")},
                  {"Cliente", 158, 300, TextoDoCampo(ds, "NOME")},
                  {"Valor", 462, 110, ValorDoCampo(ds, "VALOR"), true},
                  {"Comissão", 576, 110, ValorDoCampo(ds, "COMISSAO"), true}});
}

TFrmRVendvCredS::TFrmRVendvCredS(db::DataSet& sinVendas, QWidget* parent)
    : TFrmRVendas("FrmRVendvCredS", "Relatório de vendas sintético", sinVendas, parent)
{
    ColunasLista(*this, *DetailBand1, colunasSinteticas(&sinVendas, "Mês/Ano", "MESANO"));
}

TFrmRResVendaCred::TFrmRResVendaCred(db::DataSet& sinVendas, QWidget* parent)
    : TFrmRVendas("FrmRResVendaCred", "Resumo de Vendas por Vendedor", sinVendas, parent)
{
    ColunasLista(*this, *DetailBand1, colunasSinteticas(&sinVendas, "Vendedor", "VENDEDOR"));
}

TFrmVendVCred::TFrmVendVCred(QWidget* parent)
    : TelaComissao("FrmVendVCred", "Relatório de vendas - Faturamento", DataServidor(), DataServidor(), {}, true, parent)
{
    // BtnVisClick takes index 0 as the detailed report, so the order of these captions matters.
    // The last argument selects that one at first.
    RGTipoRel = new core::GrupoRadio(this, "RGTipoRel", "Relatório:", {"Analítico", "Sintético"}, 0);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, RGTipoRel);
}

// Stops without output when no salesperson is given or the dates cannot be read. Otherwise it
// loads the lines for the chosen kind of report, then builds the matching form.
void TFrmVendVCred::BtnVisClick(QObject* Sender)
{
    if (!exigeVendedor())
        return;
    QDate inicio, fim;
    if (!leDatas(inicio, fim))
        return;
    // Declared before the report forms, which refer to it, so it outlives them on the way out.
    db::MemDataSet m;
    criaCampos(m);
    QString resumo;
    const bool analitico = RGTipoRel->currentIndex() == 0;
    {
        core::Ampulheta ampulheta;
        // The detailed lines are loaded here because their fields and summary text differ: this
        // summary counts the lines as orders, and the monthly one adds the counts already in each
        // line.
        if (analitico) {
            Currency valor, comissao;
            const auto l = VendasAnaliticas(DM->connection(), vendedor(), inicio, fim);
            for (const LinhaVenda& v : l) {
                m.append();
                m[QStringLiteral("NPED")] = v.nped;
                m[QStringLiteral("DT_DOCTO")] = v.dtDocto;
                m[QStringLiteral("NOME")] = v.nome;
                m[QStringLiteral("VALOR")] = v.valor.toDouble();
                m[QStringLiteral("COMISSAO")] = v.comissao.toDouble();
                m.post();
                valor += v.valor;
                comissao += v.comissao;
            }
            m.first();
            resumo = QStringLiteral("Qtde de pedidos : ") + numero(double(l.size())) + QStringLiteral(" Total ") +
                     Valor(valor.toDouble()) + QLatin1Char(' ') + Valor(comissao.toDouble());
        } else {
            carregaSinteticas(m, VendasMensais(DM->connection(), vendedor(), inicio, fim), resumo);
        }
    }
    // Tested after the block above, so ampulheta is gone before a message or the report appears.
    if (m.isEmpty()) {
        ui::showMessage(u8("Não há registros com estas informações."));
        return;
    }
    // Sets the texts through the common base, so one routine serves both report types. They must
    // be set before SaidaRelatorio, which runs while r and m are still in scope.
    const auto prepara = [&](TFrmRVendas& r) {
        r.QR.title = windowTitle();
        r.QRPeriodo = u8("Período de ") + EdtInicio->text().trimmed() + u8(" até ") + EdtFim->text().trimmed();
        r.QRVendedor = vendedor() + QLatin1Char('-') + LblVend->text().trimmed();
        r.Resumo = resumo;
        SaidaRelatorio(r, saida(Sender));
    };
    if (analitico) {
        TFrmRVendVCred r(m, this);
        prepara(r);
    } else {
        TFrmRVendvCredS r(m, this);
        prepara(r);
    }
}

TFrmResVendaCred::TFrmResVendaCred(QWidget* parent)
    : TelaComissao("FrmResVendaCred", "Resumo de Vendas - Faturamento", DataServidor(), DataServidor(), {}, false, parent)
{
}

// Covers the salespeople together, so no salesperson is required. QRVendedor is left empty and its
// line in the title prints blank.
void TFrmResVendaCred::BtnVisClick(QObject* Sender)
{
    QDate inicio, fim;
    if (!leDatas(inicio, fim))
        return;
    db::MemDataSet m;
    criaCampos(m);
    QString resumo;
    {
        core::Ampulheta ampulheta;
        // The same loader as the monthly report; here each line stands for a salesperson, and the
        // VENDEDOR field supplies the first column.
        carregaSinteticas(m, ResumoVendas(DM->connection(), inicio, fim), resumo);
    }
    if (m.isEmpty()) {
        ui::showMessage(u8("Não há registros com estas informações."));
        return;
    }
    TFrmRResVendaCred r(m, this);
    r.QR.title = windowTitle();
    r.QRPeriodo = u8("Período de ") + EdtInicio->text().trimmed() + u8(" até ") + EdtFim->text().trimmed();
    r.Resumo = resumo;
    SaidaRelatorio(r, saida(Sender));
}

} // namespace nvx::cash::comissoes
