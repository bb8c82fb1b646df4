#pragma once
// The title lines of the readers that find the title chiefly by its bank number (banks
// 104, 237 with 399, 033 with 353, and 341) applied inside the file's step: matched in
// the bank's titles read once, with their customers checked.
#include "receivables/retornos/aplicacaoretorno.h"

namespace nvx::receivables {

class AplicacaoNumeroBanco {
public:
    // `banco`: the bank whose titles the lines of `arquivo` may match.
    AplicacaoNumeroBanco(db::Connection& conexao, const ContextoRetorno& ctx, AplicacaoRetorno& ap, const QString& banco,
                         const ArquivoRetorno& arquivo);

    // True for the lines this application takes.
    static bool Aceita(const TituloRetorno& t);
    // Applies one line: its write-off, release or registration, its history lines and
    // the run's warnings, all into `r`.
    void Aplica(const TituloRetorno& t, ResultadoRetorno& r);

private:
    struct Cliente {
        QString texto; // code and name, as the history names the customer
        bool spc = false;
    };
    static Cliente cliente(const TituloFin& fin);
    QList<int> casa(const TituloRetorno& t);
    // What the line's title is looked up by, for the titles kept in memory.
    static void procura(const TituloRetorno& t, TitulosDoBanco::Procurados& p);
    // Writes title `i` off as paid; false when it was no longer open.
    bool paga(const TituloFin& fin, const QString& vNDocto, const TituloRetorno& t, ResultadoRetorno& r);
    // The line of a payment below the title's value before it was written off.
    static void desconto(const QString& nome, Currency antes, Currency pago, ResultadoRetorno& r);
    void spc(const Cliente& cli, ResultadoRetorno& r);
    void cef(const TituloRetorno& t, const QList<int>& achados, ResultadoRetorno& r);
    void porDocumento(const TituloRetorno& t, const QList<int>& achados, ResultadoRetorno& r);
    void itau(const TituloRetorno& t, const QList<int>& achados, ResultadoRetorno& r);
    int confirmaSite(const TituloRetorno& t);

    db::Connection& c_;
    const ContextoRetorno& ctx_;
    AplicacaoRetorno& ap_;
    QString banco_;
    bool carregado_ = false;
    TitulosDoBanco::Procurados procurados_;
    TitulosDoBanco titulos_;
};

} // namespace nvx::receivables
