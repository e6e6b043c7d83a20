/* A test-only driver for the plain C host: it presses a button of the message dialog without a person. */
#ifndef QVLEMAIL_ABI_DRIVER_H
#define QVLEMAIL_ABI_DRIVER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Once a QApplication exists: every message box is printed as "box: <text>" and answered OK; a message
 * dialog, when it shows, gets the named button pressed ("BtnSend" or "XiButton1"), and Cancel when it is
 * still open after Send. */
void qvlemail_driver_arm(const char *button);

#ifdef __cplusplus
}
#endif
#endif
