/*
 * Builds the header dialog and, on OK, turns its fields into an order screen that runs before the
 * dialog closes. The document type and the kind of use drive the fields: changing either fills,
 * locks or shows others, so that BtnOKClick reads a consistent set. BtnOKClick first checks
 * everything, then writes the shared operation context, prepares the auxiliary control record,
 * hands the values to the screen and, for a change of address going out or a total transfer, loads
 * the branch's stock as items. The context's direction (vES) decides which CFOPs and uses are
 * allowed.
 */
#include "invoicing/headers/tfrmcabonf.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/headers/camposcabecalho.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

// The most items one NF-e holds.
constexpr int kMaxLinhasNF = 990;

// Puts a label in column 0 and its edit in column 1 of the given row. The label is named after the
// field, as LblNumNF for NumNF. Object names matter here, because AplicaPreset finds components by
// them.
QLineEdit* campoONF(QWidget* pai, QGridLayout* g, int linha, const char* nome, const char* rotulo, const char* dica,
                    const QString& padrao = QString())
{
    g->addWidget(core::CriaRotulo(pai, QByteArray(QByteArray("Lbl") + nome).constData(), rotulo), linha, 0);
    QLineEdit* e = CriaEdicao(pai, nome, 0, padrao);
    e->setToolTip(QString::fromUtf8(dica));
    g->addWidget(e, linha, 1);
    return e;
}

} // namespace

// The caller has to bind both :f and :n. The limit sits inside this query, so it counts stock rows
// before BtnOKClick joins them with the products.
QString EstoqueDisponivelPorCodigo(const db::Dialect& d)
{
    // On PostgreSQL the codes are compared and ordered as plain texts, so that the
    // branch's rows come straight from the stock index of the codes as texts.
    const QString nbook = d.isPostgres() ? QStringLiteral("nbook::text") : QStringLiteral("nbook");
    return QStringLiteral("select nbook, filial, disp from estoque where ")
           + Bib::CodigoIgual(d, QStringLiteral("filial"), QStringLiteral(":f"))
           + QStringLiteral(" and disp>0 order by ") + nbook + QStringLiteral(" limit :n");
}

// The components must exist before the date is set. TpNFChange is called by hand because the
// combo's signal is connected to activated, which fires only on a user's choice; without the call,
// the fields of the initial "NE" would start enabled.
TFrmCabONF::TFrmCabONF(QWidget* parent) : TFrmCabecalho(parent)
{
    setObjectName(QStringLiteral("FrmCabONF"));
    setWindowTitle(QStringLiteral("Outras Operações"));
    criaComponentes();
    PoeData(DtEmissao, core::principal().fDataHoraServidor->pegaData());
    TpNFChange();
}

void TFrmCabONF::criaComponentes()
{
    QVBoxLayout* raiz = CriaMoldura(BtnProcesso, LblProcesso);

    auto* dados = new QWidget(this);
    auto* g = new QGridLayout(dados);
    g->addWidget(core::CriaRotulo(dados, "LblTpNF", "Tipo"), 0, 0);
    TpNF = new QComboBox(dados);
    TpNF->setObjectName(QStringLiteral("TpNF"));
    TpNF->setToolTip(QStringLiteral("Selecione o Tipo de Documento Fiscal"));
    // The texts double as codes: TpNFChange compares with "NE", and BtnOKClick passes the current
    // text on as the document type.
    TpNF->addItems({QStringLiteral("NE"), QStringLiteral("NF"), QStringLiteral("CF")});
    g->addWidget(TpNF, 0, 1);
    NumNF = campoONF(dados, g, 1, "NumNF", "Número NF", "Digite o número da nota fiscal");
    NumNF->setMaxLength(6);
    core::Maiusculas(NumNF);
    Serie = campoONF(dados, g, 2, "Serie", "Série", "Digite a série da nota fiscal");
    Serie->setMaxLength(3);
    DtEmissao = campoONF(dados, g, 3, "DtEmissao", "Dt Emissão", "Digite a data de emissão da nota fiscal");
    ValorNF = campoONF(dados, g, 4, "ValorNF", "Valor Nota", "Digite o valor da nota fiscal", QStringLiteral("0.00"));
    CodFiscal = campoONF(dados, g, 5, "CodFiscal", "Cod Fiscal", "Digite o código de CFOP");
    CodFiscal->setMaxLength(4);
    // The validator only limits what can be typed and lets shorter numbers stand, so BtnOKClick
    // checks for exactly four digits.
    CodFiscal->setValidator(new QIntValidator(0, 9999, CodFiscal));
    EdtNatOP = campoONF(dados, g, 6, "EdtNatOP", "Natureza Op", "Digite a descrição da natureza de operação");
    EdtNatOP->setMaxLength(40);
    core::Maiusculas(EdtNatOP);
    raiz->addWidget(dados);

    // The order of the options is fixed by their use: BtnOKClick indexes its two code tables with
    // it, and TpUtilizacaoClick selects the branch as index 2.
    RGTipoCF = new core::GrupoRadio(this, "RGTipoCF", "Origem/Destino", {"&Cliente", "&Fornecedor", "F&ilial"}, 0);
    raiz->addWidget(RGTipoCF);
    // Handled by index elsewhere: 0 to 2 are ordinary uses, 3 is the change of address and 4 the
    // total transfer. Inserting an option in between would shift the tests in TpUtilizacaoClick
    // and BtnOKClick.
    TpUtilizacao = new core::GrupoRadio(this, "TpUtilizacao", "Utilização",
                                        {"Comercial", "Consumo", "Imobilizado", "Mudança", "Transf. Total"}, 0);
    raiz->addWidget(TpUtilizacao);
    auto* linhas = new QWidget(this);
    auto* gl = new QHBoxLayout(linhas);
    LblQtLinhas = core::CriaRotulo(linhas, "LblQtLinhas", "Linhas");
    // The default lies within the 1 to 990 that BtnOKClick accepts. The field stays hidden until
    // TpUtilizacaoClick shows it for a use that takes the stock as its list.
    QtLinhas = new QLineEdit(QStringLiteral("650"), linhas);
    QtLinhas->setObjectName(QStringLiteral("QtLinhas"));
    QtLinhas->setToolTip(QStringLiteral("Digite a qtde de linhas da Nota Fiscal"));
    gl->addWidget(LblQtLinhas);
    gl->addWidget(QtLinhas);
    LblQtLinhas->hide();
    QtLinhas->hide();
    raiz->addWidget(linhas);

    raiz->addWidget(CriaBotoesConfirmacao(this, BtnOK, BtnCancelar));

    connect(TpNF, qOverload<int>(&QComboBox::activated), this, [this](int) { TpNFChange(); });
    // One connection for each option of TpUtilizacao; the bound has to follow that list.
    for (int i = 0; i < 5; ++i)
        Liga(TpUtilizacao->botao(i), [this] { TpUtilizacaoClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
}

// An adjustment with an empty component name is meant for the form itself. Enabled is set here
// straight on the widget found; other properties, and names that match no child widget, go to the
// general routine.
void TFrmCabONF::AplicaPreset(const core::PresetTela& preset)
{
    for (const core::Ajuste& a : preset.ajustes) {
        QWidget* w = a.componente.isEmpty() ? this : findChild<QWidget*>(a.componente);
        if (w && a.propriedade == QLatin1String("Enabled"))
            w->setEnabled(a.valor.toBool());
        else
            core::AplicaAjusteComponente(*this, a);
    }
}

// Switching to "NE" wipes what was typed and puts the server's date back. Switching away only
// unlocks the four fields and leaves their contents, so the user starts from blanks, today's date
// and 0.00.
void TFrmCabONF::TpNFChange()
{
    const bool nfe = TpNF->currentText() == QLatin1String("NE");
    if (nfe) {
        NumNF->clear();
        Serie->clear();
        PoeData(DtEmissao, core::principal().fDataHoraServidor->pegaData());
        ValorNF->setText(QStringLiteral("0.00"));
    }
    // An NF-e gets its number, series, date and value when it is issued.
    for (QWidget* w : std::initializer_list<QWidget*>{NumNF, Serie, DtEmissao, ValorNF})
        w->setEnabled(!nfe);
}

// Uses 3 and 4 dictate the CFOP, the nature and the branch as party. A change of address gives
// 1949 on entry and 5949 on exit; a total transfer gives 5152. The nature and the party kind are
// then locked, while the CFOP stays editable. Going back to uses 0 to 2 unlocks them but keeps the
// texts.
void TFrmCabONF::TpUtilizacaoClick()
{
    const bool entrada = core::contexto().vES == QLatin1String("E");
    int uso = TpUtilizacao->currentIndex();
    // A total transfer exists only as an exit. The local uso is reset along with the group, so
    // that the rest of the method treats the choice as Comercial.
    if (uso == 4 && entrada) {
        ui::showMessage(QStringLiteral("Este Tipo de Utilização é previsto somente para Saída de Produtos"));
        TpUtilizacao->setCurrentIndex(0);
        uso = 0;
    }
    if (uso == 3) {
        CodFiscal->setText(entrada ? QStringLiteral("1949") : QStringLiteral("5949"));
        EdtNatOP->setText(entrada ? QStringLiteral("AJUSTE ESTOQUE/MUDANÇA") : QStringLiteral("MUDANÇA DE ENDEREÇO"));
        RGTipoCF->setCurrentIndex(2);
    } else if (uso == 4) {
        CodFiscal->setText(QStringLiteral("5152"));
        EdtNatOP->setText(QStringLiteral("TRANSFERÊNCIA DE SAIDA"));
        RGTipoCF->setCurrentIndex(2);
    }
    EdtNatOP->setEnabled(uso < 3);
    RGTipoCF->setEnabled(uso < 3);
    // The number of lines matters only where the stock becomes the item list. A change of address
    // on entry loads no list, so the field stays hidden.
    const bool linhas = uso >= 3 && !entrada;
    QtLinhas->setVisible(linhas);
    LblQtLinhas->setVisible(linhas);
}

// Returns void so that BtnOKClick can leave with "return recusaONF(...)"; the dialog stays open
// with the focus on the field given.
void TFrmCabONF::recusaONF(const QString& texto, QWidget* foco)
{
    ui::showMessage(texto);
    foco->setFocus();
}

// All checks come before the first write to the context, so a refusal leaves the operation as it
// was.
void TFrmCabONF::BtnOKClick()
{
    core::ContextoOperacao& ctx = core::contexto();
    const QString cfop = CodFiscal->text().trimmed();
    const QString natureza = EdtNatOP->text().trimmed();
    // 1.
    if (cfop.isEmpty() || natureza.isEmpty())
        return recusaONF(QStringLiteral("Os campos Cod Fiscal e Natureza Op são obrigatórios"), CodFiscal);
    // The CFOP's first digit says the direction: 1 to 3 in, 5 to 7 out.
    const bool entrada = ctx.vES == QLatin1String("E");
    const QChar d = cfop.isEmpty() ? QChar() : cfop.at(0);
    bool quatroDigitos = cfop.size() == 4;
    for (const QChar c : cfop)
        quatroDigitos = quatroDigitos && c.isDigit();
    // On an exit, 5949 passes, 1949 fails because its first digit is below 5, and 595 fails for
    // its length.
    if (!quatroDigitos || (entrada ? (d < u'1' || d > u'3') : (d < u'5' || d > u'7')))
        return recusaONF(QStringLiteral("Cod Fiscal inválido para esta operação"), CodFiscal);
    const int uso = TpUtilizacao->currentIndex();
    const bool lista = (uso == 3 && !entrada) || uso == 4;
    int linhas = 0;
    if (lista) {
        bool ok = false;
        // A text that isn't a number leaves ok false. 1 and 990 are accepted, 0 and 991 refused.
        linhas = QtLinhas->text().trimmed().toInt(&ok);
        if (!ok || linhas < 1 || linhas > kMaxLinhasNF)
            return recusaONF(QStringLiteral("Digite a qtde de linhas da Nota Fiscal (1 a 990)"), QtLinhas);
    }
    // 2.
    static const char* const tiposCF[] = {"CL", "FF", "FI"};
    static const char* const tipos[] = {"C", "F", "X"};
    // An unselected group gives -1, which counts as the customer. The same index gives two codes:
    // the two-letter one goes to the context, the one-letter one to the auxiliary control record.
    const int parte = std::max(0, RGTipoCF->currentIndex());
    ctx.vTipoCF = QString::fromLatin1(tiposCF[parte]);
    const QString tipo = QString::fromLatin1(tipos[parte]);
    // 3.
    QString codigo = ctx.Op == QLatin1String("Entrada") ? QStringLiteral("B") : QStringLiteral("C");
    // The total transfer overrides the code chosen above and rewrites the context's direction and
    // routine. This happens before the order screen is created, so whatever runs from here on
    // finds the exit.
    if (uso == 4) {
        codigo = QStringLiteral("9");
        ctx.vES = QStringLiteral("S");
        ctx.Op = QStringLiteral("Transf.Saída");
    }
    // 4.
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return;
    // The auxiliary control record is started before the two calls that define its contents.
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(codigo, QString(), tipo);
    sales::DefineNFAuxCtr(NumNF->text().trimmed(), TpNF->currentText(), Serie->text().trimmed(), QString());
    // 5.
    tela->vNF = NumNF->text().trimmed();
    tela->vTpNF = TpNF->currentText();
    tela->vCFOP = cfop;
    tela->vNatOP = natureza;
    tela->vSerie = Serie->text().trimmed();
    tela->vDtEmissao = DataDoCampo(DtEmissao);
    tela->vValorNF = Currency::fromDouble(ValorDoCampo(ValorNF));
    tela->setCaption(cfop + QStringLiteral(" - ") + natureza);
    tela->vOrigemNF = QStringLiteral("Manual");
    static const char* const usos[] = {"Comercial", "Consumo", "Imobilizado"};
    // An unselected use matches none of the cases and leaves the screen's own value in place. The
    // total transfer is passed on as Comercial.
    if (uso >= 0 && uso < 3)
        tela->vTipoUtilizacao = QString::fromUtf8(usos[uso]);
    else if (uso == 3)
        tela->vTipoUtilizacao = QStringLiteral("Mudança");
    if (uso == 4)
        tela->vTipoUtilizacao = QStringLiteral("Comercial");
    // 6. The branch's available stock as the item list, by product code, so that a
    // repeated operation takes the products the last one left.
    if (lista) {
        core::Ampulheta espera;
        db::Query estoque(&core::DM->connection());
        // The inner join drops stock rows without a product, so the list can be shorter than the
        // number of lines asked for; the left join keeps products without a publisher row. The
        // order is given again outside, because a join doesn't promise to keep the order of its
        // subquery.
        estoque.setSql(QStringLiteral(
            "select e.filial as FILIAL, e.nbook as NBOOK, e.disp as QTDE, l.di as DI, l.tpprod as TPPROD,"
            " l.sellpr as PRLISTA, l.list as PRUNIT, f.shortn as SHORTN, l.author as AUTHOR, l.title as TITLE,"
            " l.edition as EDITION, l.ano as ANO, l.isbn1 as ISBN1, l.tpprod as LVTPPROD"
            " from (") + EstoqueDisponivelPorCodigo(core::DM->connection().dialect())
                       + QStringLiteral(") e inner join livros l on l.nbook=e.nbook"
                                        " left join fornec f on f.codigo=l.publisher order by e.nbook"));
        estoque.setParam(QStringLiteral("f"), core::principal().vFilial);
        estoque.setParam(QStringLiteral("n"), linhas);
        sales::CarregaAuxPed(QStringLiteral("O"), QString(), sales::OrigemItens::Consulta(estoque),
                             sales::FinalidadeItens::Lista);
        // Comes after the items are loaded and before the screen runs, so that the totals include
        // them.
        tela->MostraTotais();
    }
    // 7.
    tela->executa();
    tela.reset();
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
