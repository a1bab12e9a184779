/* Result codes and fixed protocol values of the chip library. */
#ifndef CAMCHIP_CAMCHIP_CODES_H
#define CAMCHIP_CAMCHIP_CODES_H

#define CAMCHIP_OK 0
#define CAMCHIP_BUSY 22
/* Configuration file missing or unreadable. */
#define CAMCHIP_ERR_NO_CONFIG 2
/* Configuration names no transport this library knows. */
#define CAMCHIP_ERR_TRANSPORT 3
/* Bulk transfer failed (writing the raw files included). */
#define CAMCHIP_ERR_IO 5
/* Request, command or argument the camera does not know. */
#define CAMCHIP_ERR_REQUEST 7
/* Step given out of its sequence. */
#define CAMCHIP_ERR_SEQUENCE 9
/* Camera memory range outside what the camera holds, or a null buffer. */
#define CAMCHIP_ERR_ADDRESS 14
/* No driver or no camera on the bus. */
#define CAMCHIP_ERR_NO_DEVICE 19

#define CAMCHIP_REQUEST_SETTING 0xA3
#define CAMCHIP_REQUEST_SEQUENCE 0xA0
#define CAMCHIP_REPLY_LENGTH 64
#define CAMCHIP_MAILBOX_ADDRESS 0xAC720400u
#define CAMCHIP_BLOCK_SIZE 512000u

#endif
