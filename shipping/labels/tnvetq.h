#pragma once
// The label-printer engine: a label described by texts, barcodes and images at
// positions, written by the language writer of the chosen model and sent as one job.
#include "shipping/labels/dispositivoetiqueta.h"
#include "shipping/labels/tnvetqclass.h"
#include "shipping/labels/tnvetqcmdlist.h"
#include <functional>
#include <memory>

namespace nvx::labels {

class TNvETQ {
public:
    // Without a device, the program's raw transport (DispositivoRaw).
    explicit TNvETQ(std::unique_ptr<DispositivoEtiqueta> device = nullptr);
    ~TNvETQ();
    TNvETQ(const TNvETQ&) = delete;
    TNvETQ& operator=(const TNvETQ&) = delete;

    // The current writer, whose settings (DPI, Origem, LimparMemoria, Temperatura ...)
    // are the engine's.
    TNvETQClass& ETQ() { return *etq_; }
    const TNvETQClass& ETQ() const { return *etq_; }

    TNvETQModelo Modelo() const { return modelo_; }
    // A new writer for the language; the six shared settings carry over. Only while inactive.
    void setModelo(TNvETQModelo modelo);

    int MargemEsquerda = 0;
    QString Porta = QStringLiteral("LPT1");

    bool Ativo() const { return ativo_; }
    void setAtivo(bool ativo) { ativo ? Ativar() : Desativar(); }
    void Ativar();
    void Desativar();

    DispositivoEtiqueta& Device() { return *device_; }
    const TNvETQCmdList& ListaCmd() const { return lista_; }

    void ImprimirTexto(TNvETQOrientacao orientacao, int fonte, int multiplicadorH, int multiplicadorV,
                       int vertical, int horizontal, const QString& texto, int subFonte = 0,
                       bool imprimirReverso = false);
    void ImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH, int multiplicadorV,
                       int vertical, int horizontal, const QString& texto, int subFonte = 0,
                       bool imprimirReverso = false);
    // Widths as text: digits are the number, anything else its first letter ("A" = 10).
    void ImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras, const QString& larguraBarraLarga,
                        const QString& larguraBarraFina, int vertical, int horizontal, const QString& texto,
                        int alturaCodBarras, TNvETQBarraExibeCodigo exibeCodigo = becPadrao);
    void ImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                        int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                        int alturaCodBarras, TNvETQBarraExibeCodigo exibeCodigo = becPadrao);
    void ImprimirImagem(int multiplicadorImagem, int vertical, int horizontal, const QString& nomeImagem);
    // Uploads an image to the printer at once, as its own job; the label being built is left alone.
    void CarregarImagem(QIODevice& stream, const QString& nomeImagem, bool flipped, const QString& tipo);

    void IniciarEtiqueta();
    void FinalizarEtiqueta(int copias, int avancoEtq);
    // Completes the label with its start and end blocks and sends it as one job; the
    // list is emptied whatever happens.
    void Imprimir(int copias = 1, int avancoEtq = 0);

    // A bar width given as text.
    static int LarguraBarra(const QString& largura);

private:
    void reiniciaEtiqueta();
    void adiciona(const std::function<QByteArray()>& comando);

    std::unique_ptr<DispositivoEtiqueta> device_;
    std::unique_ptr<TNvETQClass> etq_;
    TNvETQCmdList lista_;
    TNvETQModelo modelo_ = etqNenhum;
    bool ativo_ = false;
    bool etqInicializada_ = false;
    bool etqFinalizada_ = false;
    int copias_ = 1;
    int avancoEtq_ = 0;
};

} // namespace nvx::labels
