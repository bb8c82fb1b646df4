/*
 * Builds a label as a list of printer commands and sends it as one job. The text and barcode
 * methods shift the position by the left margin, reduce the content and pass it to the current
 * writer, whose answer joins the list through adiciona. Imprimir activates the port, puts the
 * start block ahead of the queued fields, adds the end block and sends the joined text. The
 * writer's settings are read while commands are built, so they must be set before the fields that
 * depend on them.
 */
#include "shipping/labels/tnvetq.h"
#include "platform/base/utf8.h"
#include "shipping/labels/dispositivoraw.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/textoetiqueta.h"
#include "shipping/labels/tnvetqepl2.h"
#include "shipping/labels/tnvetqppla.h"

namespace nvx::labels {

// The base writer stands in until setModelo picks a language; a field asked of it raises ENvETQ.
// It receives this before the engine is fully built, which works because its constructor only
// tests the pointer for null.
TNvETQ::TNvETQ(std::unique_ptr<DispositivoEtiqueta> device)
    : device_(device ? std::move(device) : std::make_unique<DispositivoRaw>()),
      etq_(std::make_unique<TNvETQClass>(this))
{
}

TNvETQ::~TNvETQ()
{
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
        Desativar();
    } catch (...) {
        // A transport that fails while closing has nothing left to tell anyone.
    }
}

void TNvETQ::setModelo(TNvETQModelo modelo)
{
    if (modelo == modelo_)
        return;
    if (ativo_)
        throw ENvETQ(u8("Não é possível mudar o Modelo com NvETQ Ativo"));
    const TNvETQClass& antigo = *etq_;
    std::unique_ptr<TNvETQClass> novo;
    switch (modelo) {
    case etqPpla: novo = std::make_unique<TNvETQPpla>(this); break;
    case etqPplb:
    case etqEpl2: novo = std::make_unique<TNvETQEpl2>(this); break;
    default: novo = std::make_unique<TNvETQClass>(this); break;
    }
    // These overwrite what the new writer's constructor chose: an EPL2 writer starts in dots but
    // takes over the unit of the former writer. Origem, BackFeed and PaginaDeCodigo are not
    // carried over and have to be set after the model.
    novo->Temperatura = antigo.Temperatura;
    novo->LimparMemoria = antigo.LimparMemoria;
    novo->Avanco = antigo.Avanco;
    novo->Unidade = antigo.Unidade;
    novo->DPI = antigo.DPI;
    novo->Velocidade = antigo.Velocidade;
    // This destroys the former writer, so references obtained earlier from ETQ() end here. An
    // exception before this line leaves the old writer and model in place.
    etq_ = std::move(novo);
    modelo_ = modelo;
}

void TNvETQ::reiniciaEtiqueta()
{
    etqInicializada_ = false;
    etqFinalizada_ = false;
    copias_ = 1;
    avancoEtq_ = 0;
}

// Takes a function instead of finished bytes so that the writer's range checks run inside the try;
// an argument already evaluated would throw before the list could be cleared.
void TNvETQ::adiciona(const std::function<QByteArray()>& comando)
{
    try {
        lista_.Add(comando());
    } catch (...) {
        // A refused field abandons the whole label, so that none of it reaches the next one.
        lista_.Clear();
        reiniciaEtiqueta();
        throw;
    }
}

void TNvETQ::Ativar()
{
    if (ativo_)
        return;
    if (!Porta.isEmpty())
        device_->Ativar(Porta);
    // Set only after the device has opened, so a failed opening leaves the engine inactive and a
    // later call tries again.
    ativo_ = true;
    reiniciaEtiqueta();
}

void TNvETQ::Desativar()
{
    if (!ativo_)
        return;
    // Cleared before the device closes, so a close that throws is not repeated by the destructor.
    ativo_ = false;
    if (!Porta.isEmpty())
        device_->Desativar();
}

void TNvETQ::ImprimirTexto(TNvETQOrientacao orientacao, int fonte, int multiplicadorH, int multiplicadorV,
                           int vertical, int horizontal, const QString& texto, int subFonte, bool imprimirReverso)
{
    // Fonts 0 to 9 become the digits and 10 onwards the letters, so 10 gives "A" and 12 gives "C".
    const QChar f = fonte < 10 ? QChar(u'0' + fonte) : QChar(u'A' + fonte - 10);
    ImprimirTexto(orientacao, QString(f), multiplicadorH, multiplicadorV, vertical, horizontal, texto, subFonte,
                  imprimirReverso);
}

void TNvETQ::ImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                           int multiplicadorV, int vertical, int horizontal, const QString& texto, int subFonte,
                           bool imprimirReverso)
{
    adiciona([&] {
        // The margin is added before the writer converts units, so MargemEsquerda counts in the
        // writer's Unidade, like horizontal.
        return etq_->ComandoImprimirTexto(orientacao, fonte, multiplicadorH, multiplicadorV, vertical,
                                          horizontal + MargemEsquerda, TextoParaEtiqueta(texto), subFonte,
                                          imprimirReverso);
    });
}

int TNvETQ::LarguraBarra(const QString& largura)
{
    bool numero = !largura.isEmpty();
    for (QChar c : largura)
        numero = numero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (numero)
        return largura.toInt();
    // An empty width counts as "A". The letter's code less 55 gives its value: "A" is 65 and
    // yields 10, "b" is upper-cased to 66 and yields 11.
    const QChar c = largura.isEmpty() ? QLatin1Char('A') : largura.at(0).toUpper();
    return c.unicode() - 55;
}

void TNvETQ::ImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras, const QString& larguraBarraLarga,
                            const QString& larguraBarraFina, int vertical, int horizontal, const QString& texto,
                            int alturaCodBarras, TNvETQBarraExibeCodigo exibeCodigo)
{
    ImprimirBarras(orientacao, tipoBarras, LarguraBarra(larguraBarraLarga), LarguraBarra(larguraBarraFina),
                   vertical, horizontal, texto, alturaCodBarras, exibeCodigo);
}

void TNvETQ::ImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                            int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                            int alturaCodBarras, TNvETQBarraExibeCodigo exibeCodigo)
{
    adiciona([&] {
        return etq_->ComandoImprimirBarras(orientacao, tipoBarras, larguraBarraLarga, larguraBarraFina, vertical,
                                           horizontal + MargemEsquerda, DadosCodBarras(texto), alturaCodBarras,
                                           exibeCodigo);
    });
}

void TNvETQ::ImprimirImagem(int multiplicadorImagem, int vertical, int horizontal, const QString& nomeImagem)
{
    adiciona([&] { return etq_->ComandoImprimirImagem(multiplicadorImagem, vertical, horizontal + MargemEsquerda, nomeImagem); });
}

void TNvETQ::CarregarImagem(QIODevice& stream, const QString& nomeImagem, bool flipped, const QString& tipo)
{
    Ativar();
    device_->Enviar(etq_->ComandoCarregarImagem(stream, nomeImagem, flipped, tipo));
}

void TNvETQ::IniciarEtiqueta()
{
    // Inserted at the front because fields may already be queued, and the settings must reach the
    // printer before them.
    lista_.Insert(0, etq_->ComandosIniciarEtiqueta());
    etqInicializada_ = true;
    copias_ = 1;
    avancoEtq_ = 0;
}

void TNvETQ::FinalizarEtiqueta(int copias, int avancoEtq)
{
    etqFinalizada_ = true;
    copias_ = copias;
    avancoEtq_ = avancoEtq;
}

void TNvETQ::Imprimir(int copias, int avancoEtq)
{
    // Declared before the first step that can throw, so its destructor empties the list even when
    // activation, a range check or the sending fails.
    struct Esvazia {
        TNvETQ& e;
        ~Esvazia()
        {
            e.lista_.Clear();
            e.reiniciaEtiqueta();
        }
    } esvazia{*this};

    Ativar();
    if (!etqInicializada_)
        IniciarEtiqueta();
    FinalizarEtiqueta(copias, avancoEtq);
    // With the EPL2 defaults and two copies, the list is now the start block R0,0 / N / D10 / ZB,
    // then the fields, then P2. The clearing command N follows when LimparMemoria is set.
    lista_.Add(etq_->ComandosFinalizarEtiqueta(copias_, avancoEtq_));
    if (etq_->LimparMemoria)
        lista_.Add(etq_->ComandoLimparMemoria());
    device_->Enviar(etq_->TratarComandoAntesDeEnviar(lista_.Text()));
}

} // namespace nvx::labels
