#pragma once
// The boleto component: one batch of boletos of one bank and beneficiary, and the
// door through which they are printed or written to PDF.
#include "boleto/component/tlistadeboletos.h"
#include "boleto/component/tnvcedente.h"

#include <QStringList>
#include <memory>

namespace nvx::boleto {

class TNvBanco;
class TNvBoletoMotor;
class TNvTitulo;

// A run: select the bank (Banco().setTipoCobranca), fill the beneficiary, clear the
// list, add one title per instalment, then Imprimir or GerarPDF through the linked
// print engine. Every failure raises ENvBoletoException with a Portuguese text.
class TNvBoleto {
public:
    TNvBoleto();
    ~TNvBoleto();
    TNvBoleto(const TNvBoleto&) = delete;
    TNvBoleto& operator=(const TNvBoleto&) = delete;

    TNvBanco& Banco() const { return *banco_; }
    TNvCedente& Cedente() { return cedente_; }
    const TNvCedente& Cedente() const { return cedente_; }
    TListadeBoletos& ListadeBoletos() { return lista_; }
    const TListadeBoletos& ListadeBoletos() const { return lista_; }

    // The linked print engine (not owned). Linking sets the engine's side too and
    // detaches the previous partners; destroying either side clears the other's link.
    TNvBoletoMotor* NvBoletoFC() const { return motor_; }
    void setNvBoletoFC(TNvBoletoMotor* motor);

    bool ImprimirMensagemPadrao = true;

    // A new title with its initial values, appended to the list.
    TNvTitulo& CriarTituloNaLista();

    // Prints or previews every title; refuses without an engine, without a bank
    // or with missing beneficiary data before anything is printed.
    void Imprimir();
    // Writes every title to the engine's PDF file, with the same checks.
    void GerarPDF();
    // Raises on the first missing beneficiary datum.
    void ChecarDadosObrigatorios() const;
    // Appends the title's default instruction lines (the protest line) to `linhas`.
    void AdicionarMensagensPadroes(const TNvTitulo& titulo, QStringList& linhas) const;

private:
    void checarMotorEBanco() const;

    std::unique_ptr<TNvBanco> banco_;
    TNvCedente cedente_;
    TListadeBoletos lista_;
    TNvBoletoMotor* motor_ = nullptr;
};

} // namespace nvx::boleto
