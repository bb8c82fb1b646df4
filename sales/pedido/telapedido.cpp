/*
 * Holds what the order screen shares with its callers: the one open instance, its creation through
 * a registered factory, and access to its widgets by object name in the window `janela()` returns.
 * The routine methods defined here announce a pending screen and answer false. AbrePedidoDeCompra
 * shows the whole path: create the screen, prepare the header buffer, let the caller add items,
 * configure the screen and run it modally.
 */
#include "sales/pedido/telapedido.h"
#include "core/forms/telapendente.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/ui/form.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QLabel>

namespace nvx::sales {

namespace {

// Set by the constructor and cleared by the destructor. It does not own the screen, so a pointer
// taken from it is valid only while the owner keeps the screen alive.
TelaPedido* aberta = nullptr;

// A local static is built on first use, so a factory can be registered even during the start-up
// initialisation of another source file.
FabricaTelaPedido& fabrica()
{
    static FabricaTelaPedido f;
    return f;
}

} // namespace

TelaPedido::TelaPedido()
{
    aberta = this;
}

TelaPedido::~TelaPedido()
{
    // A screen built later takes over the pointer; destroying the earlier one must not clear it.
    if (aberta == this)
        aberta = nullptr;
}

QString TelaPedido::caption() const
{
    return const_cast<TelaPedido*>(this)->janela().windowTitle();
}

void TelaPedido::setCaption(const QString& caption)
{
    janela().setWindowTitle(caption);
}

int TelaPedido::executa()
{
    return janela().showModal();
}

QWidget* TelaPedido::componente(const QString& nome) const
{
    // The search goes through all levels of the window and gives null when no widget has that
    // name, so callers have to test the result.
    return const_cast<TelaPedido*>(this)->janela().findChild<QWidget*>(nome);
}

bool TelaPedido::gravarHabilitado() const
{
    const QWidget* b = componente(QStringLiteral("BtnGravar"));
    // A missing button counts as disabled, which AbrePedidoDeCompra would read as success.
    return b && b->isEnabled();
}

QString TelaPedido::numeroPedido() const
{
    const auto* l = qobject_cast<QLabel*>(componente(QStringLiteral("LblNPed")));
    // The cast gives null both for a missing widget and for one that is no label; either way the
    // number is empty.
    return l ? l->text() : QString();
}

// Always answers false, so that a routine can return the call directly and its caller takes the
// action as not done.
bool TelaPedido::pendente(const char* rotina)
{
    core::AbreTelaPendente(QStringLiteral("TFrmPed"), QString::fromLatin1(rotina));
    return false;
}

bool TelaPedido::SelecionaCli(const QString&) { return pendente("SelecionaCli"); }
bool TelaPedido::CalcPesoLiq() { return pendente("CalcPesoLiq"); }
bool TelaPedido::TemNegativo() { return pendente("TemNegativo"); }
bool TelaPedido::Inclui_Lista(int) { return pendente("Inclui_Lista"); }
bool TelaPedido::ChecaIncSemEstoque() { return pendente("ChecaIncSemEstoque"); }
bool TelaPedido::FiltraDevFF() { return pendente("FiltraDevFF"); }
bool TelaPedido::FiltraDevSimbFF() { return pendente("FiltraDevSimbFF"); }
bool TelaPedido::SelEntrega() { return pendente("SelEntrega"); }
bool TelaPedido::SelVendedor() { return pendente("SelVendedor"); }
bool TelaPedido::IncluiObsAluno() { return pendente("IncluiObsAluno"); }
bool TelaPedido::ValidaPedido(const QString&) { return pendente("ValidaPedido"); }
bool TelaPedido::BtnGravarClick() { return pendente("BtnGravarClick"); }
bool TelaPedido::ConsideraEnviado() { return pendente("ConsideraEnviado"); }
bool TelaPedido::EmiteNota(const QString&) { return pendente("EmiteNota"); }
bool TelaPedido::BtnNFClick() { return pendente("BtnNFClick"); }
bool TelaPedido::EmitePedido() { return pendente("EmitePedido"); }
bool TelaPedido::BtnXClick() { return pendente("BtnXClick"); }
bool TelaPedido::BtnAuxClick(const QString&) { return pendente("BtnAuxClick"); }
bool TelaPedido::BtnPedidoAnteriorClick() { return pendente("BtnPedidoAnteriorClick"); }
bool TelaPedido::ImpEtiq() { return pendente("ImpEtiq"); }

void registraFabricaTelaPedido(FabricaTelaPedido f)
{
    fabrica() = std::move(f);
}

std::unique_ptr<TelaPedido> CriaTelaPedido(QWidget* parent)
{
    // Tested before the factory is called, because a second screen's constructor would replace
    // `aberta`. The caller gets null and must not go on.
    if (aberta) {
        nvx::ui::warning(QStringLiteral("Já existe um atendimento aberto. Feche-o antes de iniciar outro."));
        return nullptr;
    }
    if (!fabrica()) {
        core::AbreTelaPendente(QStringLiteral("TFrmPed"), QStringLiteral("CriaTelaPedido"));
        return nullptr;
    }
    return fabrica()(parent);
}

TelaPedido* TelaPedidoAberta()
{
    return aberta;
}

bool AbrePedidoDeCompra(QWidget* parent, const QString& fornecedor,
                        const std::function<void(const std::function<void()>& itemIncluido)>& preenche)
{
    std::unique_ptr<TelaPedido> tela = CriaTelaPedido(parent);
    if (!tela)
        return false;
    tela->vDtEmissao = core::principal().fDataHoraServidor->pegaData();
    tela->vCF = fornecedor;
    // The header is defined before the steps below, which write its UF and add item totals to it.
    DefineAuxCtr(QStringLiteral("6"), fornecedor, QStringLiteral("FF"));
    // The supplier's state (CLIFORN.ESTADO) is the header's UF.
    const QString uf = core::DM->connection()
                           .scalar(QStringLiteral("select estado from cliforn where codigo = ? and tipo = 'F'"), {fornecedor})
                           .toString();
    GravaCampoAuxCtr(QStringLiteral("UF"), uf, QStringLiteral("T"));
    // The caller fills in the items and is handed SomaItemAuxCtr to call for each one included.
    // This precedes ConfiguraTela, so the screen is configured with the items already there.
    preenche(SomaItemAuxCtr);
    tela->ConfiguraTela();
    tela->executa();
    // The save button's state after the window closes is the answer: disabled gives true, still
    // enabled gives false. The screen object lives until the return, so the button can still be
    // read.
    return !tela->gravarHabilitado();
}

} // namespace nvx::sales
