/*
 * Runs a screen that filters receipts and delivers the result as a report, a spreadsheet or a text
 * file. BtnFiltrarClick checks the input, stores the criteria in filtrado_ and opens CRec with
 * them; the three deliveries then work from that pair and do nothing while CRec is closed or
 * empty. Criteria changed on screen after filtering therefore don't reach the result until the
 * next filter, apart from the Resumido mark, which the report reads afresh.
 */
#include "receivables/tfrmreceb.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"
#include "receivables/listasetbol.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrreceb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

const QString kCaption_receb = QStringLiteral("Recebimentos");

} // namespace

// CRec is tied to the connection of DM while the form is being constructed, so DM must exist
// before this form does.
TFrmReceb::TFrmReceb(QWidget* parent) : core::TFrmModFiltro(parent), CRec(&DM->connection())
{
    setObjectName(QStringLiteral("FrmReceb"));
    setWindowTitle(kCaption_receb);
    LblProcesso->setText(kCaption_receb);
    resize(900, 440);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    DtInicial = CampoCriterio(g, new QLineEdit(corpo), "DtInicial", "Dt Inicial", 2);
    TpData = new core::GrupoRadio(corpo, "TpData", "Data", {"Dt Banco", "Vencimento", "Emissão"}, 0);
    g->addWidget(TpData, 0, 3, 2, 1);
    DBCF = CampoCriterio(g, new QLineEdit(corpo), "DBCF", "Cliente", 4);
    BtnCF = CampoCriterio(g, core::CriaBotao(corpo, "BtnCF", "&C"), "BtnCF", "", 5);
    BtnCF->setAutoDefault(false);
    LblCF = CampoCriterio(g, core::CriaRotulo(corpo, "LblCF", "Todos os clientes"), "LblCF", "", 6);
    auto* g2 = new QGridLayout;
    DbFPG = CampoCriterio(g2, new QComboBox(corpo), "DbFPG", "Forma Pg", 0);
    LblFpg = CampoCriterio(g2, core::CriaRotulo(corpo, "LblFpg", "Todos os tipos de recebimento"), "LblFpg", "", 1);
    DBSetBol = CampoCriterio(g2, new QComboBox(corpo), "DBSetBol", "Bco/Cart:", 2);
    LblSetBol = CampoCriterio(g2, core::CriaRotulo(corpo, "LblSetBol"), "LblSetBol", "", 3);
    DBConta = CampoCriterio(g2, new QComboBox(corpo), "DBConta", "Conta", 4);
    LblConta = CampoCriterio(g2, core::CriaRotulo(corpo, "LblConta"), "LblConta", "", 5);
    DBValor = CampoCriterio(g2, new QLineEdit(corpo), "DBValor", "Valor", 6);
    DBNFiscal = CampoCriterio(g2, new QLineEdit(corpo), "DBNFiscal", "N.Fiscal", 7);
    Tipo = new core::GrupoRadio(corpo, "Tipo", "Mostrar títulos:", {"&Recebidos", "&Previstos", "&Todos"}, 0);
    RBTpValor = new core::GrupoRadio(corpo, "RBTpValor", "Valor", {"Original", "Recebido"}, 0);
    TpGrupo = new core::GrupoRadio(corpo, "TpGrupo", "Agrupar por:", {"Data", "Forma Pgto"}, 0);
    SoDesconto = new QCheckBox(QStringLiteral("Só com desconto"), corpo);
    SoDesconto->setObjectName(QStringLiteral("SoDesconto"));
    SoJuros = new QCheckBox(QStringLiteral("Só com Juros"), corpo);
    SoJuros->setObjectName(QStringLiteral("SoJuros"));
    Resumido = new QCheckBox(QStringLiteral("Relatório Resumido"), corpo);
    Resumido->setObjectName(QStringLiteral("Resumido"));
    LblQtde = core::CriaRotulo(corpo, "LblQtde", "Qtde: 0");
    auto* radios = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Tipo, RBTpValor, TpGrupo})
        radios->addWidget(w);
    auto* marcas = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{SoDesconto, SoJuros, Resumido, LblQtde})
        marcas->addWidget(w);
    radios->addLayout(marcas);
    auto* v = new QVBoxLayout;
    v->addWidget(corpo);
    v->addLayout(g2);
    v->addLayout(radios);
    // The base form's layout has to be a QVBoxLayout, as the cast isn't checked. Index 0 puts the
    // criteria above whatever the base has already placed there.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, v, 1);

    // "&Arq TXT" is the base's BtnVis; "&Relatório" its BtnImp.
    BtnVis->setText(QStringLiteral("&Arq TXT"));
    // BtnArq and BtnRel are second names for the base's two buttons, not new widgets: a change
    // made through one name shows through the other.
    BtnArq = BtnVis;
    BtnImp->setText(QStringLiteral("&Relatório"));
    BtnRel = BtnImp;
    BtnFiltrar = core::CriaBotao(Panel1, "BtnFiltrar", "&Filtrar", 5, "Filtrar o cadastro de acordo com os critérios digitados");
    BtnXLS = core::CriaBotao(Panel1, "BtnXLS", "&Planilha", 0, "Criar Planilha");
    BtnLimpar = core::CriaBotao(Panel1, "BtnLimpar", "&Limpar", 10);
    // The three extra buttons follow BtnSair in steps of 92 and copy its size: with BtnSair at x =
    // 200 they land at 292, 384 and 476.
    int x = BtnSair->x();
    for (QPushButton* b : {BtnFiltrar, BtnXLS, BtnLimpar}) {
        x += 92;
        b->setGeometry(x, BtnSair->y(), BtnSair->width(), BtnSair->height());
    }
    // BtnVis isn't connected here, as its action is the virtual BtnVisClick, overridden below.
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnXLS, [this] { BtnXLSClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    LigaCliente(this, BtnCF, DBCF, LblCF);
    connect(DbFPG, &QComboBox::currentTextChanged, this, [this] { core::Protegido([this] { DbFPGChange(); }); });
    // An item without a code clears the label, so no account text is left over from an earlier
    // choice.
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] {
        const ItemSetBol s = SetBolEscolhido(DBSetBol);
        LblSetBol->setText(s.codigo.isEmpty() ? QString() : s.nome + QStringLiteral("  Conta: ") + s.conta);
    });
    connect(DBConta, &QComboBox::currentIndexChanged, this, [this] { LblConta->setText(DBConta->currentData().toString()); });
    // Choosing "Dt Banco" moves Tipo to "&Recebidos". idClicked answers to clicks, not to an index
    // set by code, and Tipo can still be changed by hand afterwards.
    connect(TpData->grupo(), &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 0)
            Tipo->setCurrentIndex(0);
    });
    // A new grouping needs a new selection.
    connect(TpGrupo->grupo(), &QButtonGroup::idClicked, this, [this] {
        // With CRec closed, temResultado() is false, so the report, spreadsheet and text file stay
        // unavailable until BtnFiltrarClick runs again.
        CRec.close();
        LblQtde->setText(QStringLiteral("Qtde: 0"));
    });
    core::LISTA_IMAGENS(this);
}

TFrmReceb::~TFrmReceb() = default;

// The combos are filled before BtnLimparClick runs, because that method selects their first items
// and brings the labels into step.
void TFrmReceb::FormShow()
{
    // The active credit forms only.
    EncheCodigos(DbFPG, QStringLiteral("select codigo, nome from fpg where dc=? and ativo=? order by codigo"),
                 {QStringLiteral("C"), true});
    // Being editable lets the field be empty, which stands for every kind of receipt; a fixed list
    // could only offer its own items.
    DbFPG->setEditable(true);
    CarregaSetBol(DBSetBol);
    EncheCodigos(DBConta, QStringLiteral("select codigo, numbco || ' ' || nome from conta order by codigo"));
    // Set here and not in BtnLimparClick, so a starting date typed by the user survives the clear
    // button.
    DtInicial->setText(QStringLiteral("01/01/2021"));
    BtnLimparClick();
}

void TFrmReceb::BtnLimparClick()
{
    const QString hoje = core::agoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    EdtInicio->setText(hoje);
    EdtFim->setText(hoje);
    Tipo->setCurrentIndex(0);
    DBCF->clear();
    LblCF->setText(QStringLiteral("Todos os clientes"));
    DbFPG->setCurrentIndex(0);
    // Index 0 alone could leave a payment form selected. The filter reads the text, so emptying
    // the text is what removes the restriction.
    DbFPG->setCurrentText(QString());
    DBSetBol->setCurrentIndex(0);
    DBConta->setCurrentIndex(0);
    LblSetBol->clear();
    LblConta->clear();
    // The combo signals only a change of text. The direct call keeps LblFpg and DBSetBol right
    // even if the text was already empty.
    DbFPGChange();
}

void TFrmReceb::DbFPGChange()
{
    // Only the first two characters count as the code. "BR" is looked up, a lone "B" is too short
    // and leaves the label blank, and an empty text shows the caption for all types.
    const QString cod = DbFPG->currentText().trimmed().left(2);
    const int i = cod.size() == 2 ? DbFPG->findText(cod) : -1;
    LblFpg->setText(cod.isEmpty() ? QStringLiteral("Todos os tipos de recebimento")
                                  : i >= 0 ? DbFPG->itemData(i).toString().trimmed() : QString());
    // The bank and portfolio choice applies to code BR alone. criterios() relies on this state and
    // ignores the combo while it is disabled, even if an item is still selected in it.
    DBSetBol->setEnabled(cod == QLatin1String("BR"));
}

// Takes a snapshot of the screen and judges nothing: the results of the conversions are not looked
// at here. BtnFiltrarClick makes the date checks before calling it.
CriteriosReceb TFrmReceb::criterios() const
{
    CriteriosReceb c;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    Bib::TentaConverteData(DtInicial->text(), &c.dtInicial);
    c.tpData = TpData->currentIndex();
    c.cliforn = DBCF->text().trimmed();
    c.nomeCliente = LblCF->text().trimmed();
    c.fpg = DbFPG->currentText().trimmed().left(2);
    if (DBSetBol->isEnabled()) {
        c.setbol = SetBolEscolhido(DBSetBol).codigo;
        c.rotuloSetBol = LblSetBol->text();
    }
    c.conta = DBConta->currentText().trimmed();
    c.tipo = Tipo->currentIndex();
    c.soDesconto = SoDesconto->isChecked();
    c.soJuros = SoJuros->isChecked();
    Currency::parse(DBValor->text().trimmed(), &c.valor);
    c.tpValor = RBTpValor->currentIndex();
    // Blank or non-numeric text converts to 0, which BtnFiltrarClick treats as no invoice number
    // given.
    c.nfiscal = DBNFiscal->text().trimmed().toInt();
    c.tpGrupo = TpGrupo->currentIndex();
    c.resumido = Resumido->isChecked();
    c.filial = core::principal().vFilial;
    return c;
}

void TFrmReceb::BtnFiltrarClick()
{
    // The old result goes first, so that an early return below leaves an empty screen state rather
    // than rows that no longer match the criteria.
    CRec.close();
    LblQtde->setText(QStringLiteral("Qtde: 0"));
    // A positive invoice number makes the date checks unnecessary: "123" skips them, while "" or
    // "abc" gives 0 and the period must be valid.
    if (DBNFiscal->text().trimmed().toInt() <= 0) {
        if (!DatasValidas(EdtInicio, EdtFim))
            return;
        QDate piso;
        // The starting date is required for "Dt Banco" and "Vencimento"; for "Emissão" (index 2)
        // it isn't checked.
        if (TpData->currentIndex() != 2 && !Bib::TentaConverteData(DtInicial->text(), &piso)) {
            ui::warning(QStringLiteral("Data inválida"));
            DtInicial->setFocus();
            return;
        }
    }
    // Kept for the deliveries, so that they describe the rows in CRec and not whatever is on the
    // screen later.
    filtrado_ = criterios();
    if (!AbreRecebimentos(CRec, filtrado_)) {
        CRec.close();
        ui::warning(QStringLiteral("Não existem registros que atendem a estes critérios"));
        return;
    }
    LblQtde->setText(QStringLiteral("Qtde : ") + formatMoney(CRec.recordCount(), 0));
}

bool TFrmReceb::temResultado()
{
    return CRec.active() && !CRec.isEmpty();
}

void TFrmReceb::BtnImpClick()
{
    if (!temResultado())
        return;
    CriteriosReceb c = filtrado_;
    // Works on a copy: the user can switch between full and summary report without filtering
    // again, and filtrado_ stays as it was.
    c.resumido = Resumido->isChecked();
    TFrmRReceb r(CRec, c, windowTitle());
    r.QRPreview();
    // Printing moves through CRec itself, so the cursor is put back on the first row for the next
    // use.
    CRec.first();
}

void TFrmReceb::BtnXLSClick()
{
    if (!temResultado())
        return;
    // The sheet's layout depends on the kind of date used in the filter, hence filtrado_ and not
    // the radio's present state.
    ExportaPlanilhaCobranca(CRec, PlanilhaRecebimentos(filtrado_.tpData));
}

void TFrmReceb::BtnVisClick(QObject*)
{
    if (!temResultado())
        return;
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Arquivo texto"), QString(), QStringLiteral("arquivo texto (*.txt)"));
    if (arquivo.isEmpty())
        return;
    // Only a name without an extension gets one: "receb" becomes "receb.txt", and "receb.dat"
    // stays.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".txt");
    db::Query e(&DM->connection());
    e.setSql(QStringLiteral("select cgc from empresa where filial=:filial"));
    e.setParam(QStringLiteral("filial"), core::principal().vFilial);
    e.open();
    // The returned text is the reason for a refusal; an empty one means the file was written. The
    // CGC passed is that of the current branch, read just above.
    const QString recusa = GravaArquivoRecebimentos(arquivo, CRec, e[QStringLiteral("CGC")].asString());
    if (!recusa.isEmpty()) {
        ui::ui().message(QStringLiteral("Erro"), recusa, ui::Icon::Error);
        return;
    }
    ui::showMessage(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" criado"), QStringLiteral("Informação"));
}

} // namespace nvx::receivables
