#include "exchange/webshop/tfrmautsite.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tfrmcancsite.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::exchange::webshop {

namespace {

const char* const kSqlListaSite =
    "select c.nped, c.op, c.cliforn, cl.nome, cl.estado, c.fpg, c.dtped, c.vlped, c.env, c.vendedor, c.parc, "
    "c.vloutros, c.nsite, c.stsite, c.ndocto, c.compl, c.validade, c.autoriza, c.dtautoriza, c.usautoriza "
    "from ctrped c left join cliforn cl on cl.codigo=c.cliforn and cl.tipo='C' where c.nped=-1";

std::unique_ptr<db::Query> pedidosSite()
{
    auto q = std::make_unique<db::Query>(&DM->connection());
    q->setSql(QString::fromLatin1(kSqlListaSite));
    q->open();
    return q;
}

QDate dataDigitada(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QLineEdit* campoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setFixedWidth(90);
    return e;
}

} // namespace

TFrmAutSite::TFrmAutSite(QWidget* parent) : TFrmManPageControl(pedidosSite(), parent)
{
    FormCreate();
}

void TFrmAutSite::FormCreate()
{
    setObjectName(QStringLiteral("FrmAutSite"));
    setWindowTitle(QStringLiteral("Site - Autorização/Confirmação de Recebimentos"));
    resize(820, 520);
    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("NSITE"), QStringLiteral("DTPED"),
                          QStringLiteral("CLIFORN"), QStringLiteral("NOME"), QStringLiteral("FPG"),
                          QStringLiteral("VLPED"), QStringLiteral("PARC"), QStringLiteral("VENDEDOR")},
                         {QStringLiteral("Pedido"), QStringLiteral("Nr Site"), QStringLiteral("Data"),
                          QStringLiteral("Cliente"), QStringLiteral("Nome"), QStringLiteral("FPG"),
                          QStringLiteral("Valor"), QStringLiteral("Parc"), QStringLiteral("Vendedor")});
    BtnAlterar->setText(QStringLiteral("&Autorizar"));
    BtnAlterar->setToolTip(QStringLiteral("Confirma recebimento e faz Reserva/Pedido"));
    BtnCancelar2->setText(QStringLiteral("&Não Aut"));
    BtnCancelar2->setToolTip(QStringLiteral("Recebimento não Autorizado"));
    BtnCancelar2->show();
    BtnExcluir->setText(QStringLiteral("&Cancelar"));
    BtnExcluir->setToolTip(QStringLiteral("Cancelamento de Pedido"));
    BtnIncluir->hide();
    BtnVisualizar->hide();
    LbPesquisa->setText(QStringLiteral("Pedido:"));
    EdtPesquisa->setToolTip(QStringLiteral("Digite o número do pedido"));
    EdtPesquisa->setFixedWidth(100);

    // The criteria of the list, between the verbs and the grid.
    auto* filtros = new QWidget(TbsLista);
    filtros->setObjectName(QStringLiteral("PnlFiltros"));
    auto* f = new QHBoxLayout(filtros);
    dtInicio = campoData(filtros, "dtInicio");
    dtFim = campoData(filtros, "dtFim");
    EdtSite = new QLineEdit(filtros);
    EdtSite->setObjectName(QStringLiteral("EdtSite"));
    EdtSite->setToolTip(QStringLiteral("Digite o número do pedido no site"));
    EdtSite->setFixedWidth(90);
    EdtNome = new QLineEdit(filtros);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setToolTip(QStringLiteral("Digite o nome do cliente"));
    DBFPG = new QLineEdit(filtros);
    DBFPG->setObjectName(QStringLiteral("DBFPG"));
    DBFPG->setToolTip(QStringLiteral("Forma de pagamento"));
    DBFPG->setFixedWidth(40);
    core::Maiusculas(DBFPG);
    LblFPG = core::CriaRotulo(filtros, "LblFPG");
    LblFPG->setMinimumWidth(120);
    BtnFiltrar = core::CriaBotao(filtros, "BtnFiltrar", "&Filtrar");
    BtnLimpar = core::CriaBotao(filtros, "BtnLimpar", "&Limpar");
    f->addWidget(core::CriaRotulo(filtros, "", "Período:"));
    f->addWidget(dtInicio);
    f->addWidget(core::CriaRotulo(filtros, "", "a"));
    f->addWidget(dtFim);
    f->addWidget(core::CriaRotulo(filtros, "", "Nr Site:"));
    f->addWidget(EdtSite);
    f->addWidget(core::CriaRotulo(filtros, "", "Nome:"));
    f->addWidget(EdtNome, 1);
    f->addWidget(core::CriaRotulo(filtros, "", "FPG:"));
    f->addWidget(DBFPG);
    f->addWidget(LblFPG);
    f->addWidget(BtnFiltrar);
    f->addWidget(BtnLimpar);
    static_cast<QBoxLayout*>(TbsLista->layout())->insertWidget(1, filtros);

    // The record page: the authorisation code and, for a boleto, the fee.
    auto* ficha = new QWidget(TbsFicha);
    ficha->setObjectName(QStringLiteral("PnlAutoriza"));
    auto* g = new QGridLayout(ficha);
    g->setContentsMargins(12, 44, 12, 8);
    LblPedido = core::CriaRotulo(ficha, "LblPedido");
    LblStatus = core::CriaRotulo(ficha, "LblStatus");
    LblAutoriza = core::CriaRotulo(ficha, "LblAutoriza", "Nr Autorização:");
    DBAutoriza = new QLineEdit(ficha);
    DBAutoriza->setObjectName(QStringLiteral("DBAutoriza"));
    DBAutoriza->setMaxLength(30);
    LblBoleto = core::CriaRotulo(ficha, "LblBoleto");
    DtAutRec = campoData(ficha, "DtAutRec");
    DtAutRec->setToolTip(QStringLiteral("Digite/Selecione a data da autorização ou recebimento"));
    g->addWidget(LblPedido, 0, 0, 1, 3);
    g->addWidget(LblStatus, 1, 0, 1, 3);
    g->addWidget(core::CriaRotulo(ficha, "", "Data:"), 2, 0);
    g->addWidget(DtAutRec, 2, 1);
    g->addWidget(LblAutoriza, 3, 0);
    g->addWidget(DBAutoriza, 3, 1);
    g->addWidget(LblBoleto, 4, 0, 1, 3);
    g->setColumnStretch(2, 1);
    static_cast<QBoxLayout*>(TbsFicha->layout())->insertWidget(0, ficha);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCancelar2, [this] { BtnCancelar2Click(); });
    connect(EdtSite, &QLineEdit::returnPressed, this, [this] { BtnFiltrarClick(); });
    connect(EdtNome, &QLineEdit::textEdited, this, [this] { EdtNomeChange(); });
    connect(DBFPG, &QLineEdit::textChanged, this, [this] { DBFPGChange(); });
}

db::Query* TFrmAutSite::lista() const
{
    return static_cast<db::Query*>(Tabela());
}

QString TFrmAutSite::campo(const char* nome) const
{
    return Tabela()->fieldByName(QString::fromLatin1(nome)).asString().trimmed();
}

bool TFrmAutSite::listaVazia() const
{
    return !Tabela()->active() || Tabela()->isEmpty();
}

void TFrmAutSite::formShow()
{
    TFrmManPageControl::formShow();
    const QDate hoje = Bib::DataHoraServidor().date();
    dtInicio->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    dtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    DtAutRec->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Ordem = QStringLiteral("nped");
    BtnFiltrarClick();
    EdtSite->setFocus();
}

void TFrmAutSite::formClose()
{
    core::contexto().vNPED = 0;
    TFrmManPageControl::formClose();
}

void TFrmAutSite::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13)) {
        BtnFiltrarClick();
        Key = QChar(0);
    }
}

void TFrmAutSite::BtnFiltrarClick()
{
    filtra(true);
}

void TFrmAutSite::filtra(bool porBotao)
{
    const QString pedido = EdtPesquisa->text().trimmed();
    const QString site = EdtSite->text().trimmed();
    QDate inicio, fim;
    if (pedido.isEmpty() && site.isEmpty()) {
        for (QLineEdit* e : {dtInicio, dtFim}) {
            if (!dataDigitada(e).isValid()) {
                ui::warning(QStringLiteral("Data inválida"));
                e->setFocus();
                return;
            }
        }
        inicio = dataDigitada(dtInicio);
        fim = dataDigitada(dtFim);
    }
    QString sql = QString::fromLatin1(kSqlListaSite);
    sql.chop(QStringLiteral("c.nped=-1").size());
    QVariantMap params;
    if (!pedido.isEmpty()) {
        sql += QStringLiteral("c.nped=:pedido");
        params[QStringLiteral("pedido")] = pedido.toInt();
    } else if (!site.isEmpty()) {
        sql += QStringLiteral("c.nsite=:site");
        params[QStringLiteral("site")] = site.toInt();
    } else {
        sql += QStringLiteral("c.dtped>=:inicio and c.dtped<:fim");
        params[QStringLiteral("inicio")] = QDateTime(inicio, QTime(0, 0));
        params[QStringLiteral("fim")] = QDateTime(fim.addDays(1), QTime(0, 0));
        if (porBotao && !EdtNome->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" and upper(cl.nome) like :nome");
            params[QStringLiteral("nome")] = QString(QStringLiteral("%") + EdtNome->text().trimmed().toUpper() + QStringLiteral("%"));
        }
    }
    if (!DBFPG->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" and c.fpg=:fpg");
        params[QStringLiteral("fpg")] = DBFPG->text().trimmed();
    }
    sql += QStringLiteral(" and c.stsite=:status and c.filial=:filial order by ");
    params[QStringLiteral("status")] = StatusSite::Aguardando;
    params[QStringLiteral("filial")] = principal().vFilial;
    sql += Ordem == QLatin1String("nome,nped") ? QStringLiteral("cl.nome, c.nped") : QStringLiteral("c.nped");
    db::Query* q = lista();
    q->close();
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
}

void TFrmAutSite::EdtNomeChange()
{
    if (Ordem != QLatin1String("nome,nped")) {
        Ordem = QStringLiteral("nome,nped");
        filtra(false);
    }
    if (listaVazia())
        return;
    db::LocateOptions parcial;
    parcial.partialKey = true;
    parcial.caseInsensitive = true;
    Tabela()->locate(QStringLiteral("NOME"), EdtNome->text(), parcial);
}

void TFrmAutSite::BtnLimparClick()
{
    EdtPesquisa->clear();
    EdtSite->clear();
    EdtNome->clear();
    DBFPG->clear();
    LblFPG->clear();
    lista()->close();
}

void TFrmAutSite::DBFPGChange()
{
    const QString fpg = DBFPG->text().trimmed();
    LblFPG->setText(fpg.isEmpty() ? QString()
                                  : DM->connection()
                                        .scalar(QStringLiteral("select nome from fpg where codigo=?"), {fpg})
                                        .toString()
                                        .trimmed());
}

void TFrmAutSite::Alterar()
{
    GrdManutencaoDblClick();
}

void TFrmAutSite::GrdManutencaoDblClick()
{
    if (listaVazia())
        return;
    if (!campo("AUTORIZA").isEmpty()) {
        ui::showMessage(QStringLiteral("Este pedido já foi autorizado"));
        return;
    }
    const QString fpg = campo("FPG");
    LblPedido->setText(QStringLiteral("Pedido: %1   Nr Site: %2   Cliente: %3   Forma de pagamento: %4")
                           .arg(campo("NPED"), campo("NSITE"), campo("NOME"), fpg));
    const QString nomeStatus = DM->connection()
                                   .scalar(QStringLiteral("select nome from stsite where codigo=?"),
                                           {Tabela()->fieldByName(QStringLiteral("STSITE")).asInteger()})
                                   .toString()
                                   .trimmed();
    LblStatus->setText(QStringLiteral("Status: ") + nomeStatus);
    LblBoleto->hide();
    DBAutoriza->clear();
    if (EhBoletoSite(fpg)) {
        LblAutoriza->setText(QStringLiteral("Nr Boleto:"));
        const Currency taxa = Currency::fromDouble(
            DM->connection().scalar(QStringLiteral("select coalesce(max(vlbolsite), 0) from empresa")).toDouble());
        if (taxa > Currency()) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            const Currency total = Tabela()->fieldByName(QStringLiteral("VLPED")).asCurrency() + taxa;
            LblBoleto->setText(QStringLiteral("+  Vl Boleto: ") + br.toString(taxa.toDouble(), 'f', 2)
                               + QStringLiteral("  =  Total: ") + br.toString(total.toDouble(), 'f', 2));
            LblBoleto->show();
        }
    } else {
        LblAutoriza->setText(QStringLiteral("Nr Autorização:"));
    }
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Autorização/Confirmação de Recebimento"));
    MostraFicha();
    DBAutoriza->setFocus();
}

void TFrmAutSite::Confirmar()
{
    const QString codigo = DBAutoriza->text().trimmed();
    if (codigo.isEmpty() || listaVazia()) {
        MostraLista();
        return;
    }
    const QDate data = dataDigitada(DtAutRec);
    if (!data.isValid()) {
        ui::warning(QStringLiteral("Data inválida"));
        DtAutRec->setFocus();
        return;
    }
    const int nped = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    QStringList avisos;
    ResultadoSite r;
    try {
        r = ConfirmaRecebimentoSite(DM->connection(), nped, codigo, data, &avisos);
    } catch (const std::exception& e) {
        // Nothing of the step stayed: the code typed is kept for another try.
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    if (r != ResultadoSite::Feito)
        ui::showMessage(QStringLiteral("Pedido já autorizado. Verifique"));
    for (const QString& aviso : avisos)
        ui::showMessage(aviso);
    MostraLista();
    filtra(true);
}

void TFrmAutSite::Cancelar()
{
    MostraLista();
}

void TFrmAutSite::BtnCancelar2Click()
{
    if (listaVazia())
        return;
    if (!campo("ENV").isEmpty()) {
        ui::warning(QStringLiteral("Pedidos com status não podem ser alterados."), QStringLiteral("Atenção!"));
        return;
    }
    if (EhBoletoSite(campo("FPG"))) {
        ui::warning(QStringLiteral("Esta operação deve ser utilizada somente com cartões."), QStringLiteral("Atenção!"));
        return;
    }
    if (!ui::confirm(QStringLiteral("Confirma a NÃO autorização do cartão?"), QStringLiteral("Atenção")))
        return;
    const int nped = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    try {
        if (NaoAutorizaCartao(DM->connection(), nped) != ResultadoSite::Feito)
            ui::warning(QStringLiteral("Pedidos com status não podem ser alterados."), QStringLiteral("Atenção!"));
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    filtra(true);
}

void TFrmAutSite::Excluir()
{
    if (listaVazia())
        return;
    if (!campo("ENV").isEmpty()) {
        ui::warning(QStringLiteral("Pedidos com status não podem ser cancelados."), QStringLiteral("Atenção!"));
        return;
    }
    TFrmCancSite f(this);
    if (f.showModal() != ui::mrOk)
        return;
    const int nped = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    const auto motivo = f.itemIndex() == 1 ? CanceladoFaltaPagto : CanceladoPedidoCliente;
    try {
        if (CancelaPedidoSite(DM->connection(), nped, motivo) != ResultadoSite::Feito)
            ui::warning(QStringLiteral("Pedidos com status não podem ser cancelados."), QStringLiteral("Atenção!"));
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    filtra(true);
}

} // namespace nvx::exchange::webshop
