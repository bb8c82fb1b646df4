/*
 * Finds products that share a barcode and lets the user print them, look into one or merge them.
 * The list's buttons share one query, LvDupl: reabre fills it from the criteria, the grid shows it
 * through model_, and selecting a grid row moves its cursor, so the handlers read the selected
 * product straight from the current record. While LvDupl is closed, printing, history and merging
 * return at once, so a filter has to run first. After a merge reabre runs again, since the rows it
 * was built from have changed.
 */
#include "catalog/tfrmaudlvdupl.h"
#include "catalog/duplicados.h"
#include "catalog/tfrmlvdupl.h"
#include "catalog/tfrmraudlvdupl.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;
using nvx::u8;

namespace {

// The parent matters: Qt makes radio buttons under the same parent exclude one another, so passing
// the group box as pai keeps Estado and Tipo as two independent choices.
QRadioButton* opcao(QWidget* pai, QLayout* l, const char* nome, const char* texto)
{
    auto* r = new QRadioButton(u8(texto), pai);
    r->setObjectName(QString::fromLatin1(nome));
    l->addWidget(r);
    return r;
}

} // namespace

// Needs DM to exist already, because LvDupl takes its connection in the initialiser list. It
// reuses the base form's BtnVis and BtnImp under new captions and leaves LvDupl closed: nothing is
// listed until BtnFiltrar is pressed.
TFrmAudLvDupl::TFrmAudLvDupl(QWidget* parent) : TFrmModFiltro(parent), LvDupl(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAudLvDupl"));
    setWindowTitle(QStringLiteral("Auditoria de Produtos duplicados"));
    LblProcesso->setText(QStringLiteral("Produtos duplicados - Mesmo ISBN "));
    resize(820, 520);

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(8, 36, 8, 0);
    auto* criterios = new QHBoxLayout;
    auto* editora = new QGroupBox(QStringLiteral("Editora"), corpo);
    auto* he = new QHBoxLayout(editora);
    EdtEdit = new QLineEdit(editora);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setToolTip(u8("Digite o código da editora"));
    BtnEditora = core::CriaBotao(editora, "BtnEditora", "&E", 5, "Selecione a editora");
    LblEditora = core::CriaRotulo(editora, "LblEditora", "Todas as editoras");
    he->addWidget(EdtEdit);
    he->addWidget(BtnEditora);
    he->addWidget(LblEditora, 1);
    auto* estado = new QGroupBox(QStringLiteral("Estado"), corpo);
    estado->setObjectName(QStringLiteral("Estado"));
    auto* hs = new QHBoxLayout(estado);
    EstadoNovo = opcao(estado, hs, "EstadoNovo", "Novo");
    EstadoUsado = opcao(estado, hs, "EstadoUsado", "Usado");
    EstadoNovo->setChecked(true);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), corpo);
    tipo->setObjectName(QStringLiteral("Tipo"));
    auto* ht = new QHBoxLayout(tipo);
    TipoTodos = opcao(tipo, ht, "TipoTodos", "Todos");
    TipoLivros = opcao(tipo, ht, "TipoLivros", "Livros");
    TipoOutros = opcao(tipo, ht, "TipoOutros", "Outros");
    TipoTodos->setChecked(true);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5, "Filtrar Duplicidades");
    criterios->addWidget(editora, 2);
    criterios->addWidget(estado);
    criterios->addWidget(tipo);
    criterios->addWidget(BtnFiltrar);
    v->addLayout(criterios);
    Grd = new QTableView(corpo);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(Grd, 1);
    // The base form's layout has to be a QVBoxLayout, as the static cast does no check at run
    // time. Index 0 puts the body above the rest and stretch 1 gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    BtnVis->setText(u8("&Relatório"));
    BtnVis->setToolTip(u8("Relatório de duplicidades"));
    BtnImp->setText(QStringLiteral("&Todos"));
    BtnImp->setToolTip(u8("Junta automaticamente todas as duplicidades"));
    auto* q = core::CriaRotulo(Panel1, "LblQtde", "Qtde:");
    q->setGeometry(440, 12, 36, 17);
    Qtde = core::CriaRotulo(Panel1, "Qtde", "0");
    Qtde->setGeometry(478, 12, 50, 17);
    Barra1 = new QProgressBar(Panel1);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setToolTip(u8("Importação da base de dados"));
    Barra1->setGeometry(530, 10, 120, 20);
    Barra1->setVisible(false);
    BtnJuntar2 = core::CriaBotao(Panel1, "BtnJuntar2", "&Juntar 2", 9, "Junção Manual");
    BtnJuntar2->setGeometry(344, 8, 81, 25);
    BtnFichaLv = core::CriaBotao(Panel1, "BtnFichaLv", "&Histórico", 4, "Ficha/Histórico do livro");
    BtnFichaLv->setGeometry(660, 8, 81, 25);

    // BtnVis is not linked here: its handler, BtnVisClick, overrides a virtual of the base form.
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnJuntar2, [this] { BtnJuntar2Click(); });
    Liga(BtnFichaLv, [this] { BtnFichaLvClick(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });

    // DESCRICAO is a calculated field, so it is declared and given its formula before reabre first
    // opens the query. The formula reads AUTHOR, TITLE, EDITION and ANO, which therefore have to
    // stay in the query's result.
    LvDupl.addCalcField(QStringLiteral("DESCRICAO"), db::FieldType::String, 100);
    LvDupl.onCalcFields = [](db::DataSet& ds) {
        ds[QStringLiteral("DESCRICAO")] = Bib::MontaDescricao(ds[QStringLiteral("AUTHOR")].asString(),
                                                             ds[QStringLiteral("TITLE")].asString(),
                                                             ds[QStringLiteral("EDITION")].asString(),
                                                             ds[QStringLiteral("ANO")].asString());
    };
}

TFrmAudLvDupl::~TFrmAudLvDupl() = default;

void TFrmAudLvDupl::EdtEditChange()
{
    // Codes under six characters are not looked up: "12345" just blanks the label, and the sixth
    // character brings the first call to AbreCliforn. The name is then read from DM->CF.
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("F"), codigo))
        LblEditora->setText(DM->CF[QStringLiteral("NOME")].asString());
    else
        LblEditora->clear();
}

void TFrmAudLvDupl::BtnEditoraClick()
{
    const QVariantMap escolha = core::escolheEmTela({QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}},
                                                    this, QStringLiteral("BtnEditoraClick"));
    // An empty map means nothing was chosen, and the criteria stay as they were.
    if (escolha.isEmpty())
        return;
    // Setting the text fires textChanged and so EdtEditChange, which rewrites or clears the label;
    // the chosen name is therefore written afterwards.
    EdtEdit->setText(escolha.value(QStringLiteral("CODIGO")).toString());
    LblEditora->setText(escolha.value(QStringLiteral("NOME")).toString());
    EdtEdit->setFocus();
}

void TFrmAudLvDupl::reabre()
{
    core::Ampulheta ampulheta;
    const int tipo = TipoLivros->isChecked() ? 1 : TipoOutros->isChecked() ? 2 : 0;
    AbreDuplicados(LvDupl, EdtEdit->text().trimmed(), EstadoUsado->isChecked(), tipo);
    // The model is built once, on the first run and after the query has been opened; later runs
    // reuse it over the same LvDupl.
    if (!model_) {
        model_ = new db::DataSetModel(&LvDupl, this);
        model_->setColumns({QStringLiteral("ISBN1"), QStringLiteral("NBOOK"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("LIST"), QStringLiteral("DTCAD"), QStringLiteral("DISP"),
                            QStringLiteral("FLAGPR")},
                           {QStringLiteral("Cod Barras"), QStringLiteral("#Livro"), u8("Descrição"),
                            QStringLiteral("Pr Lista"), QStringLiteral("DtCad"), QStringLiteral("Disp"),
                            QStringLiteral("Manual")});
        Grd->setModel(model_);
        // setModel gives the grid a new selection model, so this link has to come after it.
        connect(Grd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual) {
                    // Grid rows count from 0 and records from 1, so row 4 is record 5. Without
                    // this move the history and the manual merge would act on whatever record the
                    // cursor was left at.
                    if (atual.isValid())
                        LvDupl.setRecNo(atual.row() + 1);
                });
    }
    Qtde->setText(QString::number(LvDupl.recordCount()));
    LvDupl.first();
}

void TFrmAudLvDupl::BtnFiltrarClick()
{
    reabre();
}

void TFrmAudLvDupl::BtnVisClick(QObject*)
{
    if (!LvDupl.active())
        return;
    core::Ampulheta ampulheta;
    TFrmRAudLvDupl r(LvDupl, this);
    r.QR.title = windowTitle();
    r.QRPreview();
    LvDupl.first();
}

void TFrmAudLvDupl::BtnFichaLvClick()
{
    if (!LvDupl.active() || LvDupl.isEmpty())
        return;
    // The first three steps fill a control's Text and the last one, with no control named, calls
    // the form's BtnFiltrarClick. It stays last so that it runs with the three texts in place.
    core::abreTela({QStringLiteral("TFrmFichaLv"),
                    {{QStringLiteral("EdtNBook"), QStringLiteral("Text"), LvDupl[QStringLiteral("NBOOK")].asString()},
                     {QStringLiteral("EdtAutor"), QStringLiteral("Text"), LvDupl[QStringLiteral("AUTHOR")].asString()},
                     {QStringLiteral("EdtTitulo"), QStringLiteral("Text"), LvDupl[QStringLiteral("TITLE")].asString()},
                     {QString(), QStringLiteral("BtnFiltrarClick()"), true}}},
                   QStringLiteral("BtnFichaLvClick"));
}

// Offers the two earliest registered products of the selected barcode to the manual merge. The
// lookup goes by barcode alone, so it can pick products that the publisher, state and type
// criteria left out of the grid.
void TFrmAudLvDupl::BtnJuntar2Click()
{
    if (!LvDupl.active() || LvDupl.isEmpty())
        return;
    TFrmLvDupl f(this);
    f.setWindowTitle(QStringLiteral("Auditoria - Produto com ISBN Duplicado"));
    {
        // This inner block closes before showModal, so ampulheta and the lookup query are gone by
        // the time the dialog waits for the user.
        core::Ampulheta ampulheta;
        db::Query lv(&DM->connection());
        // nbook settles equal dates: codes 7, 9 and 4 registered in 2001, 1998 and 1998 give 4 for
        // Edit1 and 9 for Edit2.
        lv.setSql(QStringLiteral("select nbook from livros where isbn1=:isbn order by dtcad, nbook"));
        lv.setParam(QStringLiteral("isbn"), LvDupl[QStringLiteral("ISBN1")].asString());
        lv.open();
        f.Edit1->setText(lv[QStringLiteral("nbook")].asString());
        lv.next();
        // With a single product, next reaches the end; going back to the first makes both fields
        // show the same code.
        if (lv.eof())
            lv.first();
        f.Edit2->setText(lv[QStringLiteral("nbook")].asString());
    }
    if (f.showModal() == ui::mrOk)
        reabre();
}

void TFrmAudLvDupl::BtnImpClick()
{
    if (!LvDupl.active() || LvDupl.isEmpty())
        return;
    if (!ui::confirm(u8("As duplicidades serão eliminadas automaticamente,\rverificando Origem (Norvane ou Local),Alt "
                        "Manual,\rPreço Maior e Data de Cadastro como critérios.\rDeseja continuar?"),
                     u8("Atenção - Muito Cuidado!")))
        return;
    // The pairs are worked out on a copy of the rows taken before the first merge, so no merge can
    // alter the list while it is being walked.
    std::vector<ProdutoDuplicado> lista;
    // The inner braces go by position: FLAGDADOS, FLAGPR, LIST, SELLPR. Swapping the two flags or
    // the two prices would still compile and pass the wrong values on.
    for (LvDupl.first(); !LvDupl.eof(); LvDupl.next())
        lista.push_back({LvDupl[QStringLiteral("ISBN1")].asString(),
                         LvDupl[QStringLiteral("NBOOK")].asString(),
                         LvDupl[QStringLiteral("DTCAD")].asDate(),
                         {LvDupl[QStringLiteral("FLAGDADOS")].asBoolean(), LvDupl[QStringLiteral("FLAGPR")].asBoolean(),
                          LvDupl[QStringLiteral("LIST")].asFloat(), LvDupl[QStringLiteral("SELLPR")].asFloat()}});
    const std::vector<ParDuplicado> pares = ParesAutomaticos(lista);
    {
        core::Ampulheta ampulheta;
        Barra1->setMaximum(int(lista.size()));
        Barra1->setValue(0);
        Barra1->setVisible(true);
        core::JanelaStatus janela(this);
        preparaJanela(*janela);
        for (const ParDuplicado& p : pares) {
            janela->lbl1->setText(QStringLiteral("Produtos: ") + p.excluido.nbook + QStringLiteral(" > ") + p.mantido.nbook);
            janela->Repinta();
            // The product to drop comes first and the one to keep second; the other way round
            // would remove the wrong one.
            JuntarEExcluir(p.excluido.nbook, p.mantido.nbook, p.excluido.dados, &*janela);
            // The bar counts list rows, not pairs: with 10 rows, a pair at linha 3 moves it to 4.
            // The last rows may have no pair, so the loop is followed by a jump to the maximum.
            Barra1->setValue(p.linha + 1);
        }
        Barra1->setValue(Barra1->maximum());
        // The open rows may name products that are now gone, so the query is closed here and
        // reopened by reabre after the message.
        LvDupl.close();
    }
    ui::showMessage(u8("Rotina concluída. Verifique se é necessário executá-la novamente"));
    reabre();
}

} // namespace nvx::catalog
