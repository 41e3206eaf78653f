// The procedures of the topic "Optimizers", one per capability; each lives in
// optimizers/<capability id>.cpp, and its test in tests/procedures/optimizers/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"m_new", "v_new", "w_new"}: one bias-corrected Adam step in floats, eps after the square
// root. weight_decay None applies no decay; any other value shrinks w by (1 - lr wd) first.
qn::PyResult ml_adam_step(qn::PyValue w, qn::PyValue grad, qn::PyValue m, qn::PyValue v, qn::PyValue t, qn::PyValue lr,
                          qn::PyValue beta1, qn::PyValue beta2, qn::PyValue eps, qn::PyValue weight_decay);
// The Adam step after the decoupled decay, once weight_decay >= 0 is checked.
qn::PyResult ml_adamw_step(qn::PyValue w, qn::PyValue grad, qn::PyValue m, qn::PyValue v, qn::PyValue t,
                           qn::PyValue lr, qn::PyValue beta1, qn::PyValue beta2, qn::PyValue eps,
                           qn::PyValue weight_decay);
// {"buf_new", "w_new"}: one exact step of SGD with momentum, weight decay added to the
// gradient, the Nesterov direction when nesterov is true.
qn::PyResult ml_sgd_momentum_step(qn::PyValue w, qn::PyValue grad, qn::PyValue buf, qn::PyValue lr,
                                  qn::PyValue momentum, qn::PyValue nesterov, qn::PyValue weight_decay);
// {"lr", "decays"}: lr0 gamma^floor(epoch / step_size).
qn::PyResult ml_step_lr_schedule(qn::PyValue lr0, qn::PyValue step_size, qn::PyValue gamma, qn::PyValue epoch);
// {"lr"}: the half cosine from lr_max at epoch 0 down to eta_min at T_max.
qn::PyResult ml_cosine_lr_schedule(qn::PyValue lr_max, qn::PyValue eta_min, qn::PyValue T_max, qn::PyValue epoch);
// {"lr"}: a straight line from start_factor lr_max up to lr_max over the warm-up, then the
// half cosine down to eta_min at the last step.
qn::PyResult ml_warmup_cosine_lr_schedule(qn::PyValue lr_max, qn::PyValue start_factor, qn::PyValue warmup,
                                          qn::PyValue total, qn::PyValue eta_min, qn::PyValue step);

}  // namespace dsml
