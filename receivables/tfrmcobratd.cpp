/*
 * Lets the user filter collection instalments into an in-memory list and turn that list into a
 * printed report or a spreadsheet. The constructor builds the criteria and the grid over Lista;
 * showing the form opens the criteria and clears them. Filtering reads the widgets into a
 * CriteriosCobranca, loads Lista from it and shows count and sum. Both outputs then read the rows
 * from Lista, so a filter has to come before them, and both take their heading from Cabecalho.
 */
#include "receivables/tfrmcobratd.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "parties/cidadesparte.h"
#include "parties/fichaparte.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "receivables/bonuscobranca.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrcobratd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace nvx::receivables {

TFrmCobrAtd::TFrmCobrAtd(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCobrAtd"));
    setWindowTitle(QStringLiteral("Relatório de Cobrança por Atendente"));
    LblProcesso->setText(windowTitle());
    resize(1000, 640);
    BotoesRelatorio(BtnVis, BtnImp);
    Liga(BtnImp, [this] { BtnImpClick(); });
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    montaCriterios(this, corpo, g, 2);
    // The order of the options matters: Criterios casts the chosen index straight to
    // CriteriosCobranca::Titulos, so a new option must keep both lists in step.
    MostrarTitulos = new core::GrupoRadio(corpo, "MostrarTitulos", "Mostrar", {"&Todos", "&Previstos", "&Recebidos"}, 0);
    g->addWidget(MostrarTitulos, 0, 7, 2, 1);
    DBValor = CampoCriterio(g, new QLineEdit(QStringLiteral("0,00"), corpo), "DBValor", "Valor:", 8);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    g->addWidget(BtnFiltrar, 3, 7);
    g->addWidget(BtnLimpar, 3, 8);
    v->addLayout(g);
    DBGrid1 = GradeComTotais(corpo, v, &Lista, Qtde, Total);
    // The cast relies on the base form using a QVBoxLayout. Index 0 puts the body above what the
    // base has already laid out, and stretch 1 gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
}

TFrmCobrAtd::~TFrmCobrAtd()
{
    // The grid's model listens to the list, which goes before the widgets do.
    delete DBGrid1;
}

// Clearing comes last, so each showing starts with no rows, the first option and a value of 0,00.
void TFrmCobrAtd::formShow()
{
    abreCriterios();
    BtnLimparClick();
}

CriteriosCobranca TFrmCobrAtd::Criterios() const
{
    CriteriosCobranca c = leCriterios();
    // The clamp keeps the cast inside 0 to 2: an index of -1, as with nothing selected, becomes 0,
    // while 1 stays 1.
    c.titulos = static_cast<CriteriosCobranca::Titulos>(std::clamp(MostrarTitulos->currentIndex(), 0, 2));
    Bib::TentaConverteFloat(DBValor->text().trimmed(), &c.valor);
    return c;
}

void TFrmCobrAtd::BtnFiltrarClick()
{
    // With invalid dates the method leaves before the load, so rows and totals from an earlier
    // filter stay as they were.
    if (!DatasValidas(EdtInicio, EdtFim))
        return;
    // The loader does two jobs: it fills Lista and returns the sum, which decides below whether
    // the result counts as a selection.
    const Currency soma = CarregaCobrancaAtendente(Lista, Criterios());
    // Rows whose values sum to nothing are no selection either.
    if (soma.raw() <= 0) {
        // A closed list also makes BtnImpClick refuse to print.
        Lista.close();
        MostraTotais(Qtde, Total, 0, 0);
        ui::showMessage(QStringLiteral("Não existem registros que atendem a estes critérios"));
        return;
    }
    MostraTotais(Qtde, Total, Lista.recordCount(), soma.toDouble());
}

void TFrmCobrAtd::BtnLimparClick()
{
    Lista.close();
    limpaCriterios();
    MostrarTitulos->setCurrentIndex(0);
    DBValor->setText(QStringLiteral("0,00"));
    MostraTotais(Qtde, Total, 0, 0);
}

QString TFrmCobrAtd::Cabecalho() const
{
    // Index 1 selects the sale date and any other index the due date: with 1 and the dates
    // 01/03/2024 and 31/03/2024 the text starts "Venda em 01/03/2024 a 31/03/2024".
    QString t = (TpData->currentIndex() == 1 ? QStringLiteral("Venda em ") : QStringLiteral("Vencimento em "))
                + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    // An index other than 0 or 1 adds nothing, so the heading names the kind of person just when
    // one was picked.
    if (Pessoa->currentIndex() == 0)
        t += QStringLiteral(" - Pessoa Física");
    else if (Pessoa->currentIndex() == 1)
        t += QStringLiteral(" - Pessoa Jurídica");
    if (!DBVend->currentText().trimmed().isEmpty())
        t += QStringLiteral(" - Vendedor: ") + DBVend->currentText().trimmed();
    return t;
}

QString TFrmCobrAtd::Subtitulo() const
{
    // The agent wins over the customer when both are chosen.
    if (!DBAtendente->currentText().trimmed().isEmpty())
        return QStringLiteral("Atendente: ") + DBAtendente->currentData().toString();
    // With neither an agent nor a customer chosen the subtitle is an empty string.
    if (!DBCF->text().trimmed().isEmpty())
        return QStringLiteral("Cliente: ") + LblCF->text();
    return QString();
}

void TFrmCobrAtd::BtnImpClick()
{
    if (!Lista.active() || Lista.isEmpty()) {
        ui::showMessage(QStringLiteral("Filtre os registros antes de gerar o relatório."));
        return;
    }
    TFrmRCobrAtd r(Lista, windowTitle(), Cabecalho(), Subtitulo(), this);
    r.QRPreview();
    // Puts the list back on its first row after the report has used it.
    Lista.first();
}

void TFrmCobrAtd::BtnVisClick(QObject*)
{
    PlanilhaCobranca p;
    p.titulo = windowTitle();
    p.periodo = Cabecalho();
    // Every listed field but the last two, the collection codes, which make the status.
    for (const char* c : {"codigo", "nome", "telres", "celular", "telcom", "tel2", "contato", "email", "endereco", "num",
                          "complemento", "bairro", "cidade", "estado", "cep", "Atendente", "dtpgto", "nped", "vendedor",
                          "fpg", "nf", "compl", "nrobanco"})
        p.colunas.push_back({QString::fromLatin1(c), QString::fromLatin1(c)});
    p.colunas.push_back({QStringLiteral("vlpgto"), QStringLiteral("vlpgto"), true});
    p.colunas.push_back({QStringLiteral("baixa"), QStringLiteral("baixa")});
    p.colunas.push_back({QStringLiteral("Atd_Acordo"), QStringLiteral("Atd_Acordo")});
    p.tituloExtra = QStringLiteral("OBS");
    // The status is worked out from the row the callback is handed, so the exporter has to pass
    // the list positioned on the row being written.
    p.extra = [](db::DataSet& l) {
        return SituacaoCobranca(l[QStringLiteral("SPC")].asBoolean(), l[QStringLiteral("tp_cobranca")].asInteger());
    };
    ExportaPlanilhaCobranca(Lista, p);
}

} // namespace nvx::receivables
