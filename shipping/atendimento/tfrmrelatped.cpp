/*
 * Counts orders by the band in PERC and opens the analytic report for one band or for the whole
 * list. Both constructors end in monta, which builds the options and has conta fill in the totals;
 * BtnVisClick then filters the list and hands it to TFrmResAtPed. The list is either the caller's
 * or one built by ListaDeLinhas and owned here, and the rest of the code reaches it through
 * lista_. The optional condicao_ is applied both when counting and when filtering.
 */
#include "shipping/atendimento/tfrmrelatped.h"
#include "core/forms/listarelatorio.h"
#include "core/bib/bib_formato.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/tfrmresatped.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvx::shipping::atendimento {

namespace {

struct CampoLista {
    const char* nome;
    db::FieldType tipo;
    int tamanho;
};
// This table drives both the creation of the fields and the copying of values, so a new column
// needs just an entry here. PERC and NPED must stay, since the index is built on them.
const CampoLista kCamposLista[] = {
    {"NPED", db::FieldType::Integer, 0},    {"DTPED", db::FieldType::DateTime, 0},
    {"CLIFORN", db::FieldType::String, 8},  {"NOME", db::FieldType::String, 70},
    {"VENDEDOR", db::FieldType::String, 10}, {"VLPED", db::FieldType::Float, 0},
    {"FPG", db::FieldType::String, 2},      {"TQTDE", db::FieldType::Integer, 0},
    {"TQTBAIXA", db::FieldType::Integer, 0}, {"TQTNAT", db::FieldType::Integer, 0},
    {"TQTSEP", db::FieldType::Integer, 0},  {"PERC", db::FieldType::Integer, 0},
    {"CONF", db::FieldType::String, 1},     {"ALUNO", db::FieldType::Integer, 0},
};

} // namespace

// Fields are declared first, then the dataset is created, then the rows are added. The caller owns
// the result, which is sorted and placed on its first row.
std::unique_ptr<db::MemDataSet> TFrmRelAtPed::ListaDeLinhas(const QVariantList& linhas)
{
    auto m = std::make_unique<db::MemDataSet>();
    for (const CampoLista& c : kCamposLista)
        m->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    m->createDataSet();
    for (const QVariant& v : linhas) {
        const QVariantMap linha = v.toMap();
        m->append();
        for (const CampoLista& c : kCamposLista) {
            const QString nome = QString::fromLatin1(c.nome);
            // The lookup is case sensitive and goes by the table: a key "nped" or one not listed
            // is ignored, and a missing key leaves its field unassigned.
            if (linha.contains(nome))
                (*m)[nome] = linha.value(nome);
        }
        // A row without its band gets it from its sums.
        if (!linha.contains(QStringLiteral("PERC")))
            (*m)[QStringLiteral("PERC")] =
                BandaAtendimento(linha.value(QStringLiteral("TQTDE")).toInt(),
                                 linha.value(QStringLiteral("TQTBAIXA")).toInt(),
                                 linha.value(QStringLiteral("TQTNAT")).toInt(),
                                 linha.value(QStringLiteral("TQTSEP")).toInt());
        // PERC has been assigned by now, from the map or from BandaAtendimento, where a missing
        // sum counts as 0.
        m->post();
    }
    // PERC leads so that the rows of a band are adjacent for the report's group. PERC/NPED pairs
    // 2/10, 0/30, 2/5 come out as 0/30, 2/5, 2/10.
    m->setIndexFieldNames(QStringLiteral("PERC;NPED"));
    m->first();
    return m;
}

// The list is borrowed and must outlive this form; proprias_ stays null here.
TFrmRelAtPed::TFrmRelAtPed(db::DataSet& lista, std::function<bool(db::DataSet&)> condicao, const QString& hora,
                           const QString& periodo, const QString& criterios, QWidget* parent)
    : TFrmModFiltro(parent), lista_(lista), condicao_(std::move(condicao)), periodo_(periodo), criterios_(criterios)
{
    monta(hora);
}

// Relies on proprias_ being declared before lista_ in the class: members are initialised in that
// order, and lista_ binds to what proprias_ points to.
TFrmRelAtPed::TFrmRelAtPed(const QVariantList& linhas, const QString& hora, QWidget* parent)
    : TFrmModFiltro(parent), proprias_(ListaDeLinhas(linhas)), lista_(*proprias_)
{
    monta(hora);
}

// Defined here because the header merely forward-declares MemDataSet, and destroying the
// unique_ptr needs the full type.
TFrmRelAtPed::~TFrmRelAtPed() = default;

void TFrmRelAtPed::monta(const QString& hora)
{
    setObjectName(QStringLiteral("FrmRelAtPed"));
    setWindowTitle(QStringLiteral("Resumo de Atendimento de Pedidos"));
    LblProcesso->setText(QStringLiteral("Relatório: ") + hora);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    auto* grupo = new QGroupBox(QStringLiteral("Resumo Sintético - Mostrar:"), corpo);
    grupo->setObjectName(QStringLiteral("GrupoResumo"));
    auto* gg = new QGridLayout(grupo);
    // total is a reference to the member pointer, so the new label ends up in the form's own
    // field. The buttons share one parent, which makes them mutually exclusive.
    const auto opcao = [&](const char* nome, const char* texto, QLabel*& total, const char* nomeTotal, int linha) {
        auto* rb = new QRadioButton(QString::fromUtf8(texto), grupo);
        rb->setObjectName(QString::fromLatin1(nome));
        gg->addWidget(rb, linha, 0);
        total = core::CriaRotulo(grupo, nomeTotal);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gg->addWidget(total, linha, 1);
        return rb;
    };
    RBTotal = opcao("RBTotal", "Todos os Pedidos", LabelTT, "LabelTT", 0);
    RB0 = opcao("RB0", "Sem nenhum item atendido", LabelT0, "LabelT0", 1);
    RB1 = opcao("RB1", "Menos de 50% dos itens atendidos", LabelT1, "LabelT1", 2);
    RB2 = opcao("RB2", "Mais de 50% dos itens atendidos", LabelT2, "LabelT2", 3);
    RB3 = opcao("RB3", "Com 100% dos itens atendidos", LabelT3, "LabelT3", 4);
    RBTotal->setChecked(true);
    g->addWidget(grupo, 0, 0);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Passing BtnImp as the sender is how BtnVisClick knows it has to print.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    conta();
}

void TFrmRelAtPed::conta()
{
    int total = 0, banda[4] = {0, 0, 0, 0};
    // Controls are disabled so that attached views don't follow the scan, and enabled again once
    // the cursor is back on the first row.
    lista_.disableControls();
    for (lista_.first(); !lista_.eof(); lista_.next()) {
        if (condicao_ && !condicao_(lista_))
            continue;
        ++total;
        const int p = lista_[QStringLiteral("PERC")].asInteger();
        // A value outside 0 to 3 counts in the total but in no band, so the four bands can add up
        // to less than the total.
        if (p >= 0 && p <= 3)
            ++banda[p];
    }
    lista_.first();
    lista_.enableControls();
    const auto n = [](int v) { return Bib::FormataNumero("###,##0", v); };
    LabelTT->setText(n(total));
    LabelT0->setText(n(banda[0]));
    LabelT1->setText(n(banda[1]));
    LabelT2->setText(n(banda[2]));
    LabelT3->setText(n(banda[3]));
}

void TFrmRelAtPed::BtnVisClick(QObject* Sender)
{
    // -1 stands for no band chosen, which is the case while RBTotal is checked, and lets the
    // filter accept each band.
    int banda = -1;
    const QRadioButton* bandas[] = {RB0, RB1, RB2, RB3};
    for (int i = 0; i < 4; ++i)
        if (bandas[i]->isChecked())
            banda = i;
    // The list keeps this filter after the summary closes.
    lista_.setFilterRecord([condicao = condicao_, banda](db::DataSet& d) {
        // The filter works on captured copies because it stays on the list after this form is
        // gone; capturing this would leave it with a dead pointer.
        if (condicao && !condicao(d))
            return false;
        return banda < 0 || d[QStringLiteral("PERC")].asInteger() == banda;
    });
    lista_.setFiltered(true);
    lista_.first();
    // Checked after filtering, so it also catches a band without orders in a list that has others.
    // The filter stays on in that case too.
    if (lista_.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem pedidos com estes critérios"));
        return;
    }
    core::Ampulheta ampulheta;
    QString titulo = LblProcesso->text();
    // The criteria appear only together with a period; with a blank period the title is just the
    // text of LblProcesso.
    if (!periodo_.trimmed().isEmpty())
        titulo += QStringLiteral(" - ") + periodo_ + QStringLiteral(" - ") + criterios_;
    TFrmResAtPed r(lista_, titulo, this);
    ampulheta.desliga();
    const bool imprimir = Sender == BtnImp;
    // When set, this function replaces the preview or printing. It receives a local report, so it
    // must not keep the reference.
    if (SaidaRelatorio) {
        SaidaRelatorio(r, imprimir);
        return;
    }
    core::MostraOuImprime(r, imprimir);
}

} // namespace nvx::shipping::atendimento
